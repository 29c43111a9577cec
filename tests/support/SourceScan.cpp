#include "support/SourceScan.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace meander::test {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FilesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory order is the file system's; a sorted list fails the same way everywhere.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<IncludeLine> IncludesUnder(const fs::path& dir) {
  const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  std::vector<IncludeLine> found;
  for (const fs::path& file : FilesUnder(dir)) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (std::regex_search(line, m, include)) found.push_back({file, number, line, m[1].str()});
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
  std::string out;
  for (const std::string& l : lines)
    out += "\n  " + l;
  return out;
}

}  // namespace meander::test
