// The autopilot playing stage after stage in one process, as `scripts/long-play` does for all 48:
// here four, from stage 15 of level 1 over the level's end, back through the title, into level 2.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/RunMeander.h"

namespace meander::test {
namespace {

TEST(LongPlayTest, FourStagesRunOnOverTheLevelsEndThroughTheTitle) {
  TempDir dir;
  ChildProcess game(
      Args("--headless --autopilot --autopilot-stages 4 --autopilot-tries 5 "
           "--level 1 --stage 15 --seed 1 --data-dir " +
           dir.File("data") + " --trace " + dir.File("t.jsonl")));
  // What the autopilot says it does, and the memory at the start of each stage.
  std::vector<std::string> story;
  std::vector<long> residentKb;
  while (auto line = game.ReadLine(120.0)) {
    const std::string prefix = "meander: info: autopilot: ";
    if (line->rfind(prefix, 0) != 0) continue;
    std::string what = line->substr(prefix.size());
    if (what.rfind("level ", 0) == 0) {
      residentKb.push_back(game.ResidentKb());
      what = what.substr(0, what.find(','));  // without the try
    }
    if (what.rfind("tap btnAdClose", 0) == 0) continue;
    if (what.rfind("highest car ", 0) == 0) continue;  // a figure of the stage, not a step
    story.push_back(what);
  }
  ChildProcess::Exit exit = game.Wait(10.0);
  ASSERT_FALSE(exit.hung);
  ASSERT_TRUE(exit.exited) << game.err();
  EXPECT_EQ(exit.code, 0) << game.err();

  // A lost try is followed by the same stage again: what matters is the way from one to the next.
  std::vector<std::string> way;
  for (const std::string& s : story) {
    if (s == "tap btnRetryGameOver") continue;
    if (!way.empty() && way.back() == s) continue;
    way.push_back(s);
  }
  const std::vector<std::string> expected = {
      "level 1 stage 15", "tap btnClear",    "tap btnNext",  "level 1 stage 16",
      "tap btnClear",     "tap btnNext",     "tap btnStart", "tap btnLevel2",
      "tap btnStage1",    "level 2 stage 1", "tap btnClear", "tap btnNext",
      "level 2 stage 2",  "tap btnClear",    "tap btnNext",  "the next scene has loaded; done"};
  EXPECT_EQ(way, expected) << game.err();

  SettingsStore::Open(dir.File("data"));
  for (const char* key : {"key_is_stage_cleared_15_in_1", "key_is_stage_cleared_16_in_1",
                          "key_is_stage_cleared_1_in_2", "key_is_stage_cleared_2_in_2",
                          "key_is_stage_unlocked_3_in_2"}) {
    EXPECT_EQ(SettingsStore::GetInt(key, 0), 1) << key;
  }
  SettingsStore::OpenInMemory();
  ASSERT_GE(residentKb.size(), 4u);
  for (long kb : residentKb)
    EXPECT_GT(kb, 0);
  RecordProperty("resident_first_stage_kb", std::to_string(residentKb.front()));
  RecordProperty("resident_last_stage_kb", std::to_string(residentKb.back()));
}

}  // namespace
}  // namespace meander::test
