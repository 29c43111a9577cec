// The title scene through the meander executable: a headless run of the title alone is clean,
// and scripted taps from the top page through level 2 start its first stage.

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/RunMeander.h"

namespace meander::test {
namespace {

TEST(TitleRunTest, TheTitleRunsTenSecondsHeadlessWithoutAnErrorLine) {
  TempDir dir;
  RunResult r = RunMeander(
      "--headless --frames 600 --data-dir " + dir.path() + " --trace " + dir.File("t.jsonl"), dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  bool music = false;
  for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
    auto l = nlohmann::json::parse(line);
    EXPECT_FALSE(l["event"] == "log" && l["level"] != "info") << line;
    music |= l["event"] == "sound" && l["source"] == "TopBGM" && l["action"] == "play";
  }
  EXPECT_TRUE(music);
}

TEST(TitleRunTest, ScriptedTapsThroughLevelTwoStoreItsFirstStageAndAskForItsScene) {
  TempDir dir;
  std::ofstream(dir.File("taps.jsonl")) << R"({"frame": 60, "tap": "btnStart"}
{"frame": 200, "tap": "btnLevel2"}
{"frame": 340, "tap": "btnStage1"}
)";
  RunResult r = RunMeander("--headless --frames 420 --data-dir " + dir.path() + " --input " +
                               dir.File("taps.jsonl") + " --trace " + dir.File("t.jsonl"),
                           dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  int level = 0;
  int stage = 0;
  bool jungle = false;
  bool jungleMissing = false;
  for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
    auto l = nlohmann::json::parse(line);
    if (l["event"] == "store" && l["key"] == "key_playing_level") level = l["value"];
    if (l["event"] == "store" && l["key"] == "key_playing_stage") stage = l["value"];
    jungle |= l["event"] == "scene" && l["name"] == "Jungle";
    jungleMissing |= l["event"] == "log" && l["text"].get<std::string>().find(
                                                "no scene named \"Jungle\"") != std::string::npos;
    EXPECT_FALSE(l["event"] == "log" && l["level"] == "warning") << line;
  }
  EXPECT_EQ(level, 2);
  EXPECT_EQ(stage, 1);
  // The play scenes are built apart from the title: a build without them says so and stays.
  EXPECT_TRUE(jungle || jungleMissing);
}

}  // namespace
}  // namespace meander::test
