#include "support/SourcePaths.h"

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

}  // namespace meander::test
