/*
 * Builds shell command lines around the executable or the course-table script, runs them to their
 * end and leaves their output in files. RunMeander reads its two files back into the result, while
 * RunCourseTable leaves its single file to the caller, who can use ReadLines on it.
 */
#include "support/RunMeander.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/SourcePaths.h"

namespace meander::test {

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

RunResult RunMeander(const std::string& args, const TempDir& dir) {
  std::string outFile = dir.File("stdout");
  std::string errFile = dir.File("stderr");
  // Appended piece by piece: GCC 12 sees a false out-of-bounds copy in the one-line form.
  std::string cmd = MEANDER_BINARY;
  cmd += " " + args;
  cmd += " >" + outFile;
  cmd += " 2>" + errFile;
  int status = std::system(cmd.c_str());
  RunResult r;
  // std::system returns a wait status, so the exit code has to be unpacked from it; -1 stands for
  // an end without one.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(outFile);
  r.err = Slurp(errFile);
  return r;
}

int RunCourseTable(const std::string& args, const std::string& outFile) {
  // The assignment in front of the command sets the variable for that command alone.
  std::string cmd = "MEANDER_BIN=";
  cmd += MEANDER_BINARY;
  cmd += " " + SourcePath("scripts/course-table");
  cmd += " " + args;
  // The order counts: 2>&1 before the file redirection would send stderr to the old stdout.
  cmd += " > " + outFile + " 2>&1";
  return std::system(cmd.c_str());
}

bool NoWindowHere(const RunResult& r) {
  return r.exitCode == 1 && r.err.find("cannot open a window") != std::string::npos;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

}  // namespace meander::test
