// Play scenes through the meander executable, headless: a stage its level file lacks, reached
// with Next, sends the player back to the title without storing anything; the cut-in lasts as
// many real seconds at any frame rate.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunMeander.h"
#include "support/SourcePaths.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

using nlohmann::json;

std::string EventOf(const json& e) {
  return e.value("event", "");
}

TEST(PlayMendsRunTest, NextToAStageTheLevelFileLacksGoesBackToTheTitle) {
  TempDir content;
  TempDir dir;
  std::filesystem::copy(SourcePath("data"), content.File("data"),
                        std::filesystem::copy_options::recursive);
  // Level 1 without its stage 2: the clear of stage 1 leads there.
  const std::string levelFile = content.File("data/level1.json");
  json level = json::parse(std::ifstream(levelFile));
  json kept = json::array();
  for (const json& s : level["stages"]) {
    if (s.value("stage", 0) != 2) kept.push_back(s);
  }
  level["stages"] = kept;
  std::ofstream(levelFile, std::ios::trunc) << level.dump();

  RunResult r = RunMeander(
      "--headless --autopilot --autopilot-stages 2 --level 1 --stage 1"
      " --seconds 60 --content-dir " +
          content.path() + " --data-dir " + dir.File("data") + " --trace " + dir.File("t.jsonl"),
      dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<json> trace = ReadTrace(dir.File("t.jsonl"));

  // The stage-2 play scene: the first scene loaded after the clear of stage 1.
  std::size_t cleared = trace.size();
  for (std::size_t i = 0; i < trace.size() && cleared == trace.size(); ++i) {
    if (EventOf(trace[i]) == "finish" && trace[i].value("won", false)) cleared = i;
  }
  ASSERT_LT(cleared, trace.size()) << "stage 1 was not cleared\n" << r.err;
  std::size_t played = trace.size();
  for (std::size_t i = cleared; i < trace.size() && played == trace.size(); ++i) {
    if (EventOf(trace[i]) == "scene") played = i;
  }
  ASSERT_LT(played, trace.size()) << "no scene after the clear\n" << r.err;
  EXPECT_EQ(trace[played].value("name", ""), "Desert");
  std::size_t title = trace.size();
  for (std::size_t i = played + 1; i < trace.size() && title == trace.size(); ++i) {
    if (EventOf(trace[i]) == "scene") title = i;
  }
  ASSERT_LT(title, trace.size()) << "the stage without a course never ended\n" << r.err;
  EXPECT_EQ(trace[title].value("name", ""), "Top");
  // At once, not after a drive down an endless road.
  EXPECT_LT(trace[title].value("frame", 0) - trace[played].value("frame", 0), 30);

  int told = 0;
  float timeScale = -1.0f;
  for (std::size_t i = 0; i < title; ++i) {
    const json& e = trace[i];
    if (EventOf(e) == "time_scale") timeScale = e.value("value", -1.0f);
    if (i <= played) continue;
    if (EventOf(e) == "log" && e.value("level", "") == "error") {
      EXPECT_NE(e.value("text", "").find("level 1 stage 2"), std::string::npos) << e.dump();
      ++told;
    }
    EXPECT_NE(EventOf(e), "store") << e.dump();
    EXPECT_NE(EventOf(e), "finish") << e.dump();
    EXPECT_FALSE(EventOf(e) == "spawn" && e.value("tag", "") == "Player") << e.dump();
    EXPECT_FALSE(EventOf(e) == "sound" && e.value("clip", "").rfind("bgm_", 0) == 0) << e.dump();
    EXPECT_FALSE(EventOf(e) == "play_state" && e.value("state", "") != "END_GAME") << e.dump();
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(timeScale, 2.0f);  // the title does not open frozen
  for (const json& e : trace) {
    if (EventOf(e) != "store") continue;
    const std::string key = e.value("key", "");
    EXPECT_NE(key, "key_is_stage_cleared_2_in_1");
    EXPECT_NE(key, "key_is_stage_unlocked_3_in_1");
  }
}

TEST(PlayMendsRunTest, TheCutInLastsAsManyRealSecondsAtAnyFrameRate) {
  // The autopilot overtakes the meander car, which asks for a cut-in, well within the run.
  for (double hz : {30.0, 60.0, 144.0}) {
    SCOPED_TRACE(hz);
    TempDir dir;
    const double dt = 1.0 / hz;
    RunResult r = RunMeander("--headless --autopilot --level 2 --stage 5 --seconds 30 --frame-dt " +
                                 std::to_string(dt) + " --data-dir " + dir.File("data") +
                                 " --trace " + dir.File("t.jsonl"),
                             dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const char* const phases[] = {"SHOW_CUT_IN", "SHOWING_CUT_IN", "HIDE_CUT_IN", "STARTED_GAME"};
    std::vector<double> at;
    double scale = 1.0;
    double scaleAtShow = -1.0;
    int scaleChanges = 0;  // while the cut-in is up
    for (const json& e : ReadTrace(dir.File("t.jsonl"))) {
      if (at.size() == 4) break;
      if (EventOf(e) == "time_scale") {
        scale = e.value("value", -1.0);
        if (!at.empty()) ++scaleChanges;
      }
      if (EventOf(e) == "play_state" && e.value("state", "") == phases[at.size()]) {
        if (at.empty()) scaleAtShow = scale;
        at.push_back(e.value("real", 0.0));
      }
    }
    ASSERT_EQ(at.size(), 4u) << "no whole cut-in\n" << r.err;
    EXPECT_EQ(scaleAtShow, 0.0);
    EXPECT_EQ(scaleChanges, 0);
    const double lengths[] = {0.3, 1.0, 0.3};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(phases[i]);
      // The trace's clock has a few digits; a phase ends on the frame that reaches its length.
      EXPECT_GE(at[i + 1] - at[i], lengths[i] - 1e-4);
      EXPECT_LT(at[i + 1] - at[i], lengths[i] + dt + 1e-4);
    }
  }
}

}  // namespace
}  // namespace meander::test
