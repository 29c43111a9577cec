// Full-screen ads at the four places the game shows them, through the meander executable, with
// the offline SDK serving, failing and misbehaving (--ads): the title page's interstitial after
// going home, the retry interstitial, the clear-count interstitial on the end screens and the
// skip-stage video from the pause panel. Whatever the SDK does, the run goes on to its end (no
// freeze), no ad that has closed leaves running play frozen, and nothing crashes.

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/RunMeander.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

struct Scenario {
  const char* name;
  std::vector<std::pair<const char*, int>> store;  // progress before the run
  const char* args;
  const char* input;  // scripted taps, on top of the autopilot's
  const char* placement;
};

// Stage 2 of level 1 throughout: the first stage has the tutorial, which keeps time frozen.
const Scenario kScenarios[] = {
    {"TitleAfterHome",
     {{"key_is_stage_cleared_1_in_1", 1}, {"key_is_stage_unlocked_2_in_1", 1}},
     "--level 1 --stage 2",
     R"({"frame": 400, "tap": "btnPause"}
{"frame": 440, "tap": "btnHome"}
)",
     "interstitial"},
    {"Retry",
     {{"key_retry_count", 3}},
     "--level 1 --stage 2 --autopilot-stages 2",
     "",
     "interstitial"},
    // On to a second stage, so that a late callback of the end screens' ad still comes in.
    {"ClearCount",
     {{"key_clear_count_show_interstitial", 1}},
     "--level 1 --stage 2 --autopilot-stages 2",
     "",
     "interstitial"},
    {"SkipStageVideo",
     {},
     "--level 1 --stage 2",
     R"({"frame": 400, "tap": "btnPause"}
{"frame": 440, "tap": "btnStageSkip"}
{"frame": 480, "tap": "btnWatchVideo"}
{"frame": 900, "tap": "btnResume"}
)",
     "rewarded"},
};

const char* const kModes[] = {"fill", "nofill", "off", "failshow", "closeatonce", "late"};

// Runs one scenario with one mode of the SDK.
class AdFaultsRun {
 protected:
  virtual ~AdFaultsRun() = default;
  virtual const Scenario& scenario() const = 0;
  virtual std::string mode() const = 0;

  std::vector<TraceEvent> PlayIt() {
    SettingsStore::Open(dir.File("data"));
    for (const auto& [key, value] : scenario().store)
      SettingsStore::SetInt(key, value);
    SettingsStore::OpenInMemory();
    std::string args = std::string("--headless --autopilot --seconds 600 --ads ") + mode() + " " +
                       scenario().args + " --data-dir " + dir.File("data") + " --trace " +
                       dir.File("t.jsonl");
    if (*scenario().input) {
      std::ofstream(dir.File("in.jsonl")) << scenario().input;
      args += " --input " + dir.File("in.jsonl");
    }
    ChildProcess game(Args(args));
    exit = game.Wait(180.0);
    err = game.err();
    return ReadTraceEvents(dir.File("t.jsonl"));
  }
  /// The ad actions of the scenario's placement, in order, leaving out requests and loads.
  std::vector<std::string> AdStory(const std::vector<TraceEvent>& events) const {
    std::vector<std::string> story;
    for (const TraceEvent& e : events) {
      if (e.json["event"] != "ad" || e.json["placement"] != scenario().placement) continue;
      const std::string action = e.json["action"];
      if (action != "requested" && action != "loaded" && action != "failed")
        story.push_back(action);
    }
    return story;
  }

  TempDir dir;
  ChildProcess::Exit exit;
  std::string err;
};

class AdFaultsRunTest : public AdFaultsRun, public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  const Scenario& scenario() const override { return kScenarios[std::get<0>(GetParam())]; }
  std::string mode() const override { return kModes[std::get<1>(GetParam())]; }
};

class SkipStageVideoFaultsTest : public AdFaultsRun, public ::testing::TestWithParam<int> {
 protected:
  const Scenario& scenario() const override { return kScenarios[3]; }
  std::string mode() const override { return kModes[GetParam()]; }
};

TEST_P(AdFaultsRunTest, TheRunGoesOnToItsEndAndNoClosedAdLeavesTimeFrozen) {
  const std::vector<TraceEvent> events = PlayIt();
  ASSERT_FALSE(exit.hung) << err;
  ASSERT_TRUE(exit.exited) << "ended by signal " << exit.signal << "\n" << err;
  EXPECT_EQ(exit.code, 0) << err;
  // The autopilot ended it after its stage, not the --seconds limit: nothing froze on the way.
  EXPECT_NE(err.find("autopilot: the next scene has loaded; done"), std::string::npos) << err;

  // The time scale at the end of each frame.
  float scale = 1.0f;
  std::vector<std::pair<long, float>> scaleAt;
  for (const TraceEvent& e : events) {
    if (e.json["event"] == "time_scale") scale = e.json["value"].get<float>();
    if (scaleAt.empty() || scaleAt.back().first != e.frame) {
      scaleAt.push_back({e.frame, scale});
    } else {
      scaleAt.back().second = scale;
    }
  }
  auto scaleAtEndOf = [&scaleAt](long frame) {
    float s = 1.0f;
    for (const auto& [f, v] : scaleAt) {
      if (f > frame) break;
      s = v;
    }
    return s;
  };
  // An ad that went up over running play gives it back; one that went up over a frozen game
  // (the pause panel, the end screens) leaves it frozen for the player to go on from there.
  // The scale an ad went up over is the one in force when it was shown, before its opening
  // event froze the game.
  int closed = 0;
  float now = 1.0f;
  std::map<std::string, float> shownOver;
  for (const TraceEvent& e : events) {
    if (e.json["event"] == "time_scale") now = e.json["value"].get<float>();
    if (e.json["event"] != "ad") continue;
    const std::string placement = e.json["placement"];
    if (e.json["action"] == "shown") shownOver[placement] = now;
    if (e.json["action"] == "closed") {
      ++closed;
      auto shown = shownOver.find(placement);
      ASSERT_NE(shown, shownOver.end()) << placement << " closed at frame " << e.frame;
      if (shown->second > 0.0f) {
        EXPECT_GT(scaleAtEndOf(e.frame), 0.0f)
            << placement << " closed at frame " << e.frame << " left time frozen";
      }
    }
  }

  // The ad was put to the test as the mode says.
  const std::vector<std::string> story = AdStory(events);
  const std::string m = mode();
  if (m == "nofill" || m == "off") {
    EXPECT_TRUE(story.empty()) << ::testing::PrintToString(story);
  } else if (m == "failshow") {
    ASSERT_GE(story.size(), 1u);
    for (const std::string& action : story)
      EXPECT_EQ(action, "show_failed");
  } else {
    ASSERT_GE(story.size(), 1u);
    EXPECT_EQ(story.front(), "shown");
    EXPECT_GE(closed, 1);
  }
}

TEST_P(SkipStageVideoFaultsTest, TheStageIsSkippedOnlyWhenTheRewardWasEarned) {
  const std::vector<TraceEvent> events = PlayIt();
  ASSERT_FALSE(exit.hung) << err;
  bool earned = false;
  bool stage2Cleared = false;
  for (const TraceEvent& e : events) {
    earned |= e.json["event"] == "ad" && e.json["action"] == "earned";
    stage2Cleared |= e.json["event"] == "store" && e.json["key"] == "key_is_stage_cleared_2_in_1";
  }
  const std::string m = mode();
  EXPECT_EQ(earned, m == "fill" || m == "late");
  // Skipped, the stage is left uncleared and the next one is played; else play went on.
  EXPECT_EQ(stage2Cleared, !earned);
}

std::string Name(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  return std::string(kScenarios[std::get<0>(info.param)].name) + "_" +
         kModes[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Places, AdFaultsRunTest,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, 6)), Name);
INSTANTIATE_TEST_SUITE_P(Modes, SkipStageVideoFaultsTest, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int>& mode) {
                           return std::string(kModes[mode.param]);
                         });

}  // namespace
}  // namespace meander::test
