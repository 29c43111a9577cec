#pragma once
// Paths of files in the source tree, and their text, for tests that read the shipped data, the
// build files or their fixtures.

#include <string>
#include <string_view>

namespace meander::test {

/// `relative` under the repository's top directory, e.g. SourcePath("data/level1.json").
std::string SourcePath(std::string_view relative);
/// `relative` under tests/fixtures, e.g. FixturePath("stop-course").
std::string FixturePath(std::string_view relative);
/// The whole text of the file at `path`; empty when it cannot be read.
std::string ReadText(const std::string& path);

}  // namespace meander::test
