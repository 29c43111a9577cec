// The project's own documents and scripts: every table of the Markdown files renders as one
// table (no paragraph breaks into it, stranding its last rows as text), and scripts/build hands
// its extra arguments to cmake on every run, also once the tree has been configured.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/SourcePaths.h"
#include "support/SourceScan.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

namespace fs = std::filesystem;

bool IsRow(const std::string& line) {
  return line.rfind('|', 0) == 0;
}
bool IsDelimiterRow(const std::string& line) {
  if (!IsRow(line)) return false;
  for (char ch : line) {
    if (ch != '|' && ch != '-' && ch != ':' && ch != ' ') return false;
  }
  return line.find('-') != std::string::npos;
}

/// "file:line: text" of every table row that no table holds: in a Markdown table every row
/// follows the header and its delimiter row without a break; a row after a paragraph renders
/// as that paragraph's text. Fenced code is left out.
std::vector<std::string> StrandedRows(const std::string& relative) {
  std::vector<std::string> lines;
  std::istringstream in(ReadText(SourcePath(relative)));
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  std::vector<std::string> stranded;
  bool fenced = false;
  bool inTable = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    if (fenced) continue;
    if (!IsRow(line)) {
      inTable = false;
      continue;
    }
    if (inTable) continue;
    if (i + 1 < lines.size() && IsDelimiterRow(lines[i + 1])) {
      inTable = true;
      ++i;
      continue;
    }
    stranded.push_back(relative + ":" + std::to_string(i + 1) + ": " + line.substr(0, 60));
  }
  return stranded;
}

TEST(DocTables, EveryTableRowBelongsToItsTable) {
  std::vector<std::string> stranded;
  for (const char* doc : {"README.md", "web/README.md", "docs/performance.md"}) {
    ASSERT_FALSE(ReadText(SourcePath(doc)).empty()) << doc;
    for (std::string& row : StrandedRows(doc))
      stranded.push_back(std::move(row));
  }
  EXPECT_TRUE(stranded.empty()) << "rows that render as text, not in their table:"
                                << Listed(stranded);
}

/// What scripts/build asks of cmake, each call a line, with a stand-in cmake that only records.
class BuildScriptTest : public ::testing::Test {
 protected:
  BuildScriptTest() {
    std::ofstream(bin.File("cmake"))
        << "#!/bin/sh\necho \"$*\" >> \"" << bin.File("calls") << "\"\n";
    fs::permissions(bin.File("cmake"), fs::perms::owner_all);
  }
  std::vector<std::string> Build(const std::string& args) {
    fs::remove(bin.File("calls"));
    const std::string cmd = "PATH=\"" + bin.path() + ":$PATH\" \"" + SourcePath("scripts/build") +
                            "\" " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    return ReadLines(bin.File("calls"));
  }
  static std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
      out.push_back(line);
    return out;
  }
  static bool Has(const std::string& call, const std::string& part) {
    return call.find(part) != std::string::npos;
  }
  TempDir bin;
  TempDir tree;
};

TEST_F(BuildScriptTest, TheExtraArgumentsReachCmakeOnEveryRun) {
  const std::string dir = tree.path();
  // A tree never configured: configured with the arguments, then built.
  std::vector<std::string> calls = Build(dir + " -DMEANDER_SANITIZE=address");
  ASSERT_EQ(calls.size(), 2u) << Listed(calls);
  EXPECT_TRUE(Has(calls[0], "-B " + dir)) << calls[0];
  EXPECT_TRUE(Has(calls[0], "-DMEANDER_WERROR=ON")) << calls[0];
  EXPECT_TRUE(Has(calls[0], "-DMEANDER_SANITIZE=address")) << calls[0];
  EXPECT_TRUE(Has(calls[1], "--build " + dir)) << calls[1];

  // Configured before: the new arguments go on top of its cache.
  std::ofstream(tree.File("CMakeCache.txt")) << "# configured\n";
  calls = Build(dir + " -DCMAKE_BUILD_TYPE=Debug -DMEANDER_FUZZ=ON");
  ASSERT_EQ(calls.size(), 2u) << Listed(calls);
  EXPECT_TRUE(Has(calls[0], "-B " + dir)) << calls[0];
  EXPECT_TRUE(Has(calls[0], "-DCMAKE_BUILD_TYPE=Debug -DMEANDER_FUZZ=ON")) << calls[0];
  EXPECT_TRUE(Has(calls[1], "--build " + dir)) << calls[1];

  // Nothing new asked for: only the build.
  calls = Build(dir);
  ASSERT_EQ(calls.size(), 1u) << Listed(calls);
  EXPECT_TRUE(Has(calls[0], "--build " + dir)) << calls[0];

  // A cmake option first is an argument, and the tree is the default one.
  calls = Build("-DMEANDER_WERROR=OFF");
  ASSERT_FALSE(calls.empty());
  EXPECT_TRUE(Has(calls.front(), "-B " + SourcePath("build"))) << calls.front();
  EXPECT_TRUE(Has(calls.front(), "-DMEANDER_WERROR=OFF")) << calls.front();
  EXPECT_FALSE(Has(calls.back(), "--build -D")) << calls.back();
}

}  // namespace
}  // namespace meander::test
