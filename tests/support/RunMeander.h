#pragma once
// Runs the built meander executable as a user would, capturing its output.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace meander::test {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

/// Runs `meander ARGS` (ARGS split by the shell; keep them simple), with stdout and stderr kept
/// in files of `dir`.
RunResult RunMeander(const std::string& args, const TempDir& dir);

/// Runs `scripts/course-table ARGS` on the built meander, with its table and messages in
/// `outFile`: std::system's status, 0 when it succeeded.
int RunCourseTable(const std::string& args, const std::string& outFile);

/// A window run that could not open its window because this machine has no display or no
/// OpenGL 3.3 (the game's one-line refusal, exit code 1): what a window test skips on, and only
/// that.
bool NoWindowHere(const RunResult& r);

/// The lines of a text file.
std::vector<std::string> ReadLines(const std::string& path);

}  // namespace meander::test
