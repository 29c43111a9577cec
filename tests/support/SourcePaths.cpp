#include "support/SourcePaths.h"

#include <fstream>
#include <sstream>

namespace meander::test {

namespace {

// Appended piece by piece: GCC 12 reports a false out-of-bounds copy for a literal + literal of
// some lengths, and the lengths here depend on where the tree is checked out.
std::string Join(std::string_view dir, std::string_view relative) {
  std::string path(dir);
  path += '/';
  path += relative;
  return path;
}

}  // namespace

std::string SourcePath(std::string_view relative) {
  return Join(MEANDER_TEST_SOURCE_DIR, relative);
}

std::string FixturePath(std::string_view relative) {
  return Join(MEANDER_TEST_FIXTURE_DIR, relative);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace meander::test
