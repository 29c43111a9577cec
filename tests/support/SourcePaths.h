#pragma once
// Paths of files in the source tree, for tests that read the shipped data or their fixtures.

#include <string>
#include <string_view>

namespace meander::test {

/// `relative` under the repository's top directory, e.g. SourcePath("data/level1.json").
std::string SourcePath(std::string_view relative);
/// `relative` under tests/fixtures, e.g. FixturePath("stop-course").
std::string FixturePath(std::string_view relative);

}  // namespace meander::test
