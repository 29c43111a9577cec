#pragma once
// Reading the source tree for the tests that hold its rules: which file includes what, and
// where a call is written.

#include <filesystem>
#include <string>
#include <vector>

namespace meander::test {

struct IncludeLine {
  std::filesystem::path file;
  int line = 0;
  /// The whole line as written.
  std::string text;
  /// What it includes, as written between the quotes or brackets.
  std::filesystem::path target;
};

/// Every #include in the files under `dir`, in each file's order (commented-out ones are not).
std::vector<IncludeLine> IncludesUnder(const std::filesystem::path& dir);

/// "file:line: text" of every line under `dir` that holds `needle` outside a // comment.
std::vector<std::string> LinesHolding(const std::filesystem::path& dir, const std::string& needle);

/// The top-level folders of `dir`, by name.
std::vector<std::string> FoldersOf(const std::filesystem::path& dir);

/// `lines`, one per line and indented, for a failure message.
std::string Listed(const std::vector<std::string>& lines);

}  // namespace meander::test
