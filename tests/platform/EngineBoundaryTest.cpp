// The engine layer knows nothing of the game: no file under src/platform includes a game folder.
// The build already refuses such an include in a file the engine library compiles; this also
// catches a header only the game includes, and a relative path that climbs out of platform/.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/SourcePaths.h"
#include "support/SourceScan.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

namespace fs = std::filesystem;

/// "file:line: text" for each include of a file under `src`/platform that reaches a game folder
/// (every top-level folder of `src` but platform), by name or by a relative path.
std::vector<std::string> GameIncludes(const fs::path& src) {
  std::set<std::string> gameFolders;
  for (const std::string& name : FoldersOf(src)) {
    if (name != "platform") gameFolders.insert(name);
  }
  const fs::path platform = fs::weakly_canonical(src / "platform");
  std::vector<std::string> found;
  for (const IncludeLine& inc : IncludesUnder(platform)) {
    const std::string first = inc.target.begin()->string();
    bool escapes = false;
    if (first == "." || first == "..") {
      const fs::path resolved = fs::weakly_canonical(inc.file.parent_path() / inc.target);
      escapes =
          std::mismatch(platform.begin(), platform.end(), resolved.begin(), resolved.end()).first !=
          platform.end();
    }
    if (gameFolders.count(first) != 0 || escapes) {
      found.push_back(fs::relative(inc.file, src.parent_path()).string() + ":" +
                      std::to_string(inc.line) + ": " + inc.text);
    }
  }
  return found;
}

TEST(EngineBoundary, NoPlatformFileIncludesAGameFolder) {
  const std::vector<std::string> found = GameIncludes(SourcePath("src"));
  EXPECT_TRUE(found.empty()) << "src/platform must not include the game:" << Listed(found);
}

// The scan on a small tree of its own, so a scanner that misses a form of include cannot pass
// the test above by finding nothing.
TEST(EngineBoundary, TheScanFindsEachWayOfReachingTheGame) {
  struct Case {
    const char* line;
    bool reachesGame;
  };
  const Case cases[] = {
      {"#include \"state/Consts.h\"", true},
      {"  #  include \"play/Course.h\"  // indented", true},
      {"#include <menus/PauseMenu.h>", true},
      {"#include \"../../state/Consts.h\"", true},
      {"#include \"platform/core/Scene.h\"", false},
      {"#include \"../core/Scene.h\"", false},
      {"#include <vector>", false},
      {"// #include \"state/Consts.h\" would be wrong", false},
  };
  TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src";
  fs::create_directories(src / "platform/ui");
  fs::create_directories(src / "platform/core");
  fs::create_directories(src / "state");
  fs::create_directories(src / "play");
  fs::create_directories(src / "menus");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::ofstream(src / "platform/ui" / ("F" + std::to_string(i) + ".h")) << cases[i].line << "\n";
  }
  const std::vector<std::string> found = GameIncludes(src);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string where = "src/platform/ui/F" + std::to_string(i) + ".h:1: ";
    const bool listed = std::any_of(found.begin(), found.end(),
                                    [&](const std::string& f) { return f.rfind(where, 0) == 0; });
    EXPECT_EQ(listed, cases[i].reachesGame) << cases[i].line;
  }
}

}  // namespace
}  // namespace meander::test
