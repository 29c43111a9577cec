/*
 * Walks directories and reads their files line by line, collecting the lines that match along with
 * file and line number. FilesUnder supplies the sorted list that both scans go through;
 * IncludesUnder parses each line with IncludedBy, while LinesHolding searches for plain text.
 * Lines are judged one at a time without preprocessing, so block comments and disabled sections
 * count as ordinary code.
 */
#include "support/SourceScan.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace meander::test {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FilesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  // Throws when the folder does not exist, so a mistyped path cannot pass as a folder without
  // findings.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory order is the file system's; a sorted list fails the same way everywhere.
  std::sort(files.begin(), files.end());
  return files;
}

/// What `line` includes, or empty when it is no #include. Written out rather than as a regular
/// expression: GCC 12 warns inside <regex> under the sanitizers' optimisation level.
std::string IncludedBy(std::string_view line) {
  // Blanks are allowed before the #, after it and before the name: # include "a/b.h" yields a/b.h.
  // A line starting with // fails at the first test.
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  constexpr std::string_view kInclude = "include";
  if (i == std::string_view::npos || line.substr(i, kInclude.size()) != kInclude) return {};
  i = line.find_first_not_of(" \t", i + kInclude.size());
  // Also turns away longer words such as include_next, where an underscore stands in place of the
  // quote or bracket.
  if (i == std::string_view::npos || (line[i] != '"' && line[i] != '<')) return {};
  const char close = line[i] == '"' ? '"' : '>';
  const std::size_t end = line.find(close, i + 1);
  if (end == std::string_view::npos || end == i + 1) return {};
  return std::string(line.substr(i + 1, end - i - 1));
}

}  // namespace

std::vector<IncludeLine> IncludesUnder(const fs::path& dir) {
  std::vector<IncludeLine> found;
  for (const fs::path& file : FilesUnder(dir)) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::string target = IncludedBy(line);
      if (!target.empty()) found.push_back({file, number, line, std::move(target)});
    }
  }
  return found;
}

std::vector<std::string> LinesHolding(const fs::path& dir, const std::string& needle) {
  std::vector<std::string> found;
  for (const fs::path& file : FilesUnder(dir)) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::size_t at = line.find(needle);
      if (at == std::string::npos) continue;
      // Only text after the first // is passed over: a call followed by a comment is listed, a
      // call inside the comment is not.
      const std::size_t comment = line.find("//");
      if (comment != std::string::npos && comment < at) continue;
      found.push_back(file.string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  return found;
}

std::vector<std::string> FoldersOf(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Listed(const std::vector<std::string>& lines) {
  // Each entry brings its own line break in front, so the list can follow a message directly, and
  // an empty list adds nothing.
  std::string out;
  for (const std::string& l : lines)
    out += "\n  " + l;
  return out;
}

}  // namespace meander::test
