// The game's folders form one order: each includes only the folders below it, so no two of them
// include each other (the engine's own boundary is held in the platform tests). And the speed
// the game runs at is set in one file: a stage's changes go through its run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/SourcePaths.h"
#include "support/SourceScan.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

namespace fs = std::filesystem;

// Each game folder and the game folders it may include (the engine, platform/, is open to all).
// Read from the bottom up: state and ads know nothing of the rest; the cars and the menus sit on
// the sound and title screens' layer; a stage's play builds on the cars and the menus; content
// assembles the scenes from all of them.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"state", {}},
    {"ads", {}},
    {"screens", {"ads", "state"}},
    {"vehicles", {"screens", "state"}},
    {"menus", {"ads", "screens", "state"}},
    {"garage", {"screens", "state"}},
    {"play", {"ads", "menus", "screens", "state", "vehicles"}},
    {"content", {"ads", "garage", "menus", "play", "screens", "state", "vehicles"}},
};

/// "file:line: text" of each include under src/`folder` that reaches a game folder not allowed.
std::vector<std::string> Breaches(const fs::path& src, const std::string& folder,
                                  const std::set<std::string>& allowed) {
  const std::set<std::string> folders = [&] {
    const std::vector<std::string> names = FoldersOf(src);
    return std::set<std::string>(names.begin(), names.end());
  }();
  std::vector<std::string> found;
  for (const IncludeLine& inc : IncludesUnder(src / folder)) {
    const std::string first = inc.target.begin()->string();
    if (first == folder || first == "platform" || folders.count(first) == 0) continue;
    if (allowed.count(first) != 0) continue;
    found.push_back(fs::relative(inc.file, src.parent_path()).string() + ":" +
                    std::to_string(inc.line) + ": " + inc.text);
  }
  return found;
}

TEST(GameLayers, EachFolderIncludesOnlyTheFoldersBelowIt) {
  const fs::path src = SourcePath("src");
  for (const std::string& folder : FoldersOf(src)) {
    if (folder == "platform") continue;
    SCOPED_TRACE(folder);
    const auto rule = kMayInclude.find(folder);
    ASSERT_NE(rule, kMayInclude.end()) << "a new game folder needs its place in the order";
    const std::vector<std::string> found = Breaches(src, folder, rule->second);
    EXPECT_TRUE(found.empty()) << "src/" << folder << " reaches above itself:" << Listed(found);
  }
}

TEST(GameLayers, TheOrderHasNoCycle) {
  // A rule table that lets two folders include each other would pass the test above on a tangle.
  for (const auto& [folder, allowed] : kMayInclude) {
    for (const std::string& below : allowed) {
      const auto back = kMayInclude.find(below);
      ASSERT_NE(back, kMayInclude.end()) << below;
      EXPECT_EQ(back->second.count(folder), 0u) << folder << " and " << below;
    }
  }
}

TEST(GameLayers, TheScanNamesAnIncludeAboveTheFolder) {
  TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src";
  for (const char* f : {"platform", "state", "vehicles", "play"})
    fs::create_directories(src / f);
  std::ofstream(src / "vehicles/Car.cpp") << "#include \"vehicles/Car.h\"\n"
                                          << "#include \"platform/core/Scene.h\"\n"
                                          << "#include \"state/Tags.h\"\n"
                                          << "#include <vector>\n"
                                          << "#include \"play/StageRun.h\"\n"
                                          << "// #include \"play/Commented.h\"\n";
  const std::vector<std::string> found = Breaches(src, "vehicles", {"state"});
  ASSERT_EQ(found.size(), 1u) << Listed(found);
  EXPECT_EQ(found[0], "src/vehicles/Car.cpp:5: #include \"play/StageRun.h\"");
}

TEST(GameLayers, OnlyTheTimeScaleFileSetsTheSpeed) {
  std::vector<std::string> found;
  for (const char* dir : {"src", "app"}) {
    for (const std::string& line : LinesHolding(SourcePath(dir), "Time::SetTimeScale(")) {
      const bool owner = line.find("state/TimeScale.cpp:") != std::string::npos ||
                         line.find("platform/time/") != std::string::npos;
      if (!owner) found.push_back(line);
    }
  }
  EXPECT_TRUE(found.empty()) << "set the speed through TimeScale or the stage's run:"
                             << Listed(found);
}

}  // namespace
}  // namespace meander::test
