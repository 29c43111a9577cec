// The title scene through the meander executable: a headless run of the title alone is clean,
// and scripted taps from the top page through level 2 start its first stage.

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunMeander.h"

namespace meander::test {
namespace {

// Six hundred frames for ten seconds makes 60 frames a second. The run is judged twice, by what it
// prints to stderr and by its trace, and it must also have started the title music, so a run that
// quietly did nothing would not pass.
TEST(TitleRunTest, TheTitleRunsTenSecondsHeadlessWithoutAnErrorLine) {
  TempDir dir;
  RunResult r = RunMeander(
      "--headless --frames 600 --data-dir " + dir.File("data") + " --trace " + dir.File("t.jsonl"),
      dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // A plain, case-sensitive search of the whole text: "error" inside a longer word or a path fails
  // the run too.
  EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  bool music = false;
  for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
    auto l = nlohmann::json::parse(line);
    // The json value is not const on purpose of lookup: operator[] on a missing key then yields
    // null, which equals no string, so events of other kinds fall through these comparisons.
    EXPECT_FALSE(l["event"] == "log" && l["level"] != "info") << line;
    music |= l["event"] == "sound" && l["source"] == "TopBGM" && l["action"] == "play";
  }
  EXPECT_TRUE(music);
}

TEST(TitleRunTest, ScriptedTapsThroughLevelTwoStoreItsFirstStageAndAskForItsScene) {
  TempDir dir;
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before the game starts. The last tap at frame 340 leaves 80 of the 420 frames for the
  // scene to be asked for.
  std::ofstream(dir.File("taps.jsonl")) << R"({"frame": 60, "tap": "btnStart"}
{"frame": 200, "tap": "btnLevel2"}
{"frame": 340, "tap": "btnStage1"}
)";
  RunResult r = RunMeander("--headless --frames 420 --data-dir " + dir.File("data") + " --input " +
                               dir.File("taps.jsonl") + " --trace " + dir.File("t.jsonl"),
                           dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Zero is neither expected value, so a store event that never came fails the checks below. If a
  // key is stored more than once, the last value counts.
  int level = 0;
  int stage = 0;
  bool jungle = false;
  for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
    auto l = nlohmann::json::parse(line);
    if (l["event"] == "store" && l["key"] == "key_playing_level") level = l["value"];
    if (l["event"] == "store" && l["key"] == "key_playing_stage") stage = l["value"];
    jungle |= l["event"] == "scene" && l["name"] == "Jungle";
    EXPECT_FALSE(l["event"] == "log" && l["level"] == "warning") << line;
  }
  EXPECT_EQ(level, 2);
  EXPECT_EQ(stage, 1);
  EXPECT_TRUE(jungle);
}

// The whole loop a player makes: title -> level 2 -> stage 1, cleared, on to stage 2; then, in
// a later run, home from the pause menu to the title, which shows the interstitial it was asked
// for.
TEST(TitleRunTest, FromTheTitleThroughAStageToTheNextAndBackHome) {
  TempDir dir;
  std::ofstream(dir.File("taps.jsonl")) << R"({"frame": 60, "tap": "btnStart"}
{"frame": 200, "tap": "btnLevel2"}
{"frame": 340, "tap": "btnStage1"}
)";
  // The taps reach stage 1 and the autopilot drives from there. The second run below uses the same
  // data directory, so it starts from what this one stored.
  RunResult r =
      RunMeander("--headless --autopilot --seconds 240 --data-dir " + dir.File("data") +
                     " --input " + dir.File("taps.jsonl") + " --trace " + dir.File("t.jsonl"),
                 dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The chosen events go into one list in trace order, so a single comparison covers their order,
  // their values and any repeat.
  std::vector<std::string> story;
  for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
    auto l = nlohmann::json::parse(line);
    if (l["event"] == "scene") story.push_back("scene " + l["name"].get<std::string>());
    if (l["event"] == "finish") story.push_back(l["won"] ? "won" : "lost");
    // Stores under other keys are left out, as they would break the exact comparison.
    if (l["event"] == "store" &&
        (l["key"] == "key_playing_level" || l["key"] == "key_playing_stage" ||
         l["key"] == "key_is_stage_unlocked_2_in_2")) {
      // dump() writes the value as JSON, so the number 2 gives "key_playing_level=2", while a
      // string would keep its quotes and not match.
      story.push_back(l["key"].get<std::string>() + "=" + l["value"].dump());
    }
  }
  // The list ends with the second stage's scene: a finish of stage 2 within the 240 seconds would
  // add an entry and fail the comparison.
  const std::vector<std::string> expected = {"scene Top",
                                             "key_playing_level=2",
                                             "key_playing_stage=1",
                                             "scene Jungle",
                                             "key_is_stage_unlocked_2_in_2=1",
                                             "won",
                                             "key_playing_stage=2",
                                             "scene Jungle"};
  EXPECT_EQ(story, expected);

  // Stage 2 of level 2 again, straight in; pause and go home.
  std::ofstream(dir.File("home.jsonl")) << R"({"frame": 400, "tap": "btnPause"}
{"frame": 460, "tap": "btnHome"}
)";
  // Starting at a given level and stage skips the title, so Jungle is the first scene. Home is
  // tapped at frame 460, which leaves 240 frames for the title and its ad.
  r = RunMeander("--headless --ads fill --level 2 --stage 2 --frames 700 --data-dir " +
                     dir.File("data") + " --input " + dir.File("home.jsonl") + " --trace " +
                     dir.File("home.jsonl.trace"),
                 dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  story.clear();
  for (const std::string& line : ReadLines(dir.File("home.jsonl.trace"))) {
    auto l = nlohmann::json::parse(line);
    if (l["event"] == "scene") story.push_back("scene " + l["name"].get<std::string>());
    if (l["event"] == "store" && l["key"] == "key_need_show_interstitial_on_top") {
      story.push_back("flag=" + l["value"].dump());
    }
    if (l["event"] == "ad" && l["placement"] == "interstitial" && l["action"] == "shown") {
      story.push_back("interstitial shown");
    }
  }
  // The flag must be stored before the title loads and be cleared after the ad was shown, not
  // before.
  const std::vector<std::string> home = {"scene Jungle", "flag=1", "scene Top",
                                         "interstitial shown", "flag=0"};
  EXPECT_EQ(story, home);
}

}  // namespace
}  // namespace meander::test
