// Whole stages through the meander executable, headless: the autopilot clears level 1 stage 1
// and the run ends by itself; a scripted run drives into the stopped meander car and loses; the
// autopilot clears the campaign's last stage. Each run goes on through the end screens
// (stage-cleared, result, next stage; game over and retry; the ending and the title): a build
// whose menu lacks them fails here rather than passing without them.

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "support/RunMeander.h"
#include "support/SourcePaths.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

int Count(const std::vector<TraceEvent>& trace, const std::string& event) {
  int n = 0;
  for (const TraceEvent& e : trace)
    n += e.json.value("event", "") == event ? 1 : 0;
  return n;
}

bool Logged(const std::vector<TraceEvent>& trace, const std::string& fragment) {
  for (const TraceEvent& e : trace) {
    if (e.json.value("event", "") == "log" &&
        e.json.value("text", "").find(fragment) != std::string::npos) {
      return true;
    }
  }
  return false;
}

/// The value stored under `key` last, or -1.
int Stored(const std::vector<TraceEvent>& trace, const std::string& key) {
  int v = -1;
  for (const TraceEvent& e : trace) {
    if (e.json.value("event", "") == "store" && e.json.value("key", "") == key) {
      v = e.json["value"].get<int>();
    }
  }
  return v;
}

// One run of each kind for the whole suite; the tests read its trace.
class PlayedStageTest : public ::testing::Test {
 protected:
  struct Run {
    std::unique_ptr<TempDir> dir;
    RunResult result;
    std::vector<TraceEvent> events;
  };

  static void SetUpTestSuite() {
    cleared_ = Start("--headless --autopilot --level 1 --stage 1 --seed 1");
    lost_ = Start("--headless --level 1 --stage 2 --seconds 15 --content-dir " +
                  FixturePath("stop-course") + " --input " +
                  FixturePath("drive-into-stopped-car.jsonl"));
    last_ = Start("--headless --autopilot --autopilot-tries 3 --level 3 --stage 16 --seed 1");
  }
  static void TearDownTestSuite() {
    cleared_.reset();
    lost_.reset();
    last_.reset();
  }
  static std::unique_ptr<Run> Start(const std::string& args) {
    auto run = std::make_unique<Run>();
    run->dir = std::make_unique<TempDir>();
    const std::string trace = run->dir->File("t.jsonl");
    run->result =
        RunMeander(args + " --data-dir " + run->dir->File("data") + " --trace " + trace, *run->dir);
    run->events = ReadTraceEvents(trace);
    return run;
  }
  static int Finishes(const Run& run, bool won) {
    int n = 0;
    for (const TraceEvent& e : run.events) {
      n += e.json.value("event", "") == "finish" && e.json.value("won", !won) == won ? 1 : 0;
    }
    return n;
  }
  static int SceneLoads(const Run& run, const std::string& name) {
    int n = 0;
    for (const TraceEvent& e : run.events)
      n += e.json.value("event", "") == "scene" && e.json.value("name", "") == name ? 1 : 0;
    return n;
  }

  /// Where in the run's trace the first log line holding `fragment` is; -1 when none is.
  static int LoggedAt(const Run& run, const std::string& fragment) {
    for (std::size_t i = 0; i < run.events.size(); ++i) {
      const nlohmann::json& e = run.events[i].json;
      if (e.value("event", "") == "log" &&
          e.value("text", "").find(fragment) != std::string::npos) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  static inline std::unique_ptr<Run> cleared_;
  static inline std::unique_ptr<Run> lost_;
  static inline std::unique_ptr<Run> last_;
};

TEST_F(PlayedStageTest, TheAutopilotClearsTheFirstStageAndTheRunEndsByItself) {
  const Run& run = *cleared_;
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  const auto& events = run.events;
  EXPECT_EQ(Finishes(run, true), 1);
  EXPECT_EQ(Finishes(run, false), 0);
  EXPECT_EQ(Stored(events, "key_is_stage_cleared_1_in_1"), 1);
  EXPECT_EQ(Stored(events, "key_is_stage_unlocked_2_in_1"), 1);
  // What the trace tells of a stage.
  for (const char* kind : {"spawn", "destroy", "play_state", "sound", "finish", "ad"})
    EXPECT_GT(Count(events, kind), 0) << kind;
  EXPECT_TRUE(Logged(events, "autopilot:")) << "the autopilot says why it stopped";
  ASSERT_FALSE(events.empty());
  EXPECT_LT(events.back().real, 90.0);
  // The progress is in the store the run used.
  SettingsStore::Open(run.dir->File("data"));
  EXPECT_EQ(SettingsStore::GetInt("key_is_stage_cleared_1_in_1", 0), 1);
  EXPECT_EQ(SettingsStore::GetInt("key_is_stage_unlocked_2_in_1", 0), 1);
  SettingsStore::OpenInMemory();
}

TEST_F(PlayedStageTest, AfterTheClearTheEndScreensLeadToStageTwo) {
  const Run& run = *cleared_;
  ASSERT_TRUE(Logged(run.events, "autopilot: tap btnClear")) << "no stage-cleared button came up";
  EXPECT_TRUE(Logged(run.events, "autopilot: tap btnNext"));
  EXPECT_EQ(Stored(run.events, "key_playing_stage"), 2);
  EXPECT_EQ(SceneLoads(run, "Desert"), 2);  // stage 1, then stage 2
}

TEST_F(PlayedStageTest, DrivingIntoTheStoppedMeanderCarLosesTheStage) {
  const Run& run = *lost_;
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(Finishes(run, false), 1);
  EXPECT_EQ(Finishes(run, true), 0);
  double lostAt = -1.0;
  bool wreck = false;
  for (const TraceEvent& e : run.events) {
    if (e.json.value("event", "") == "finish") lostAt = e.real;
    wreck |= e.json.value("event", "") == "destroy" && e.json.value("tag", "") == "Player";
  }
  EXPECT_GT(lostAt, 4.5);  // after the start sequence
  EXPECT_TRUE(wreck);
  EXPECT_EQ(Stored(run.events, "key_is_stage_cleared_2_in_1"), -1);
}

TEST_F(PlayedStageTest, AfterTheLossTheGameOverPanelRetriesTheStage) {
  const Run& run = *lost_;
  ASSERT_FALSE(Logged(run.events, "tap on \"btnRetryGameOver\": no active screen element"))
      << "no game-over panel came up to retry from";
  EXPECT_EQ(Stored(run.events, "key_retry_count"), 1);
  EXPECT_EQ(SceneLoads(run, "Desert"), 2);  // the stage, then the stage again
}

TEST_F(PlayedStageTest, AfterTheCampaignsLastStageTheEndingComesBeforeTheTitle) {
  const Run& run = *last_;
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(Finishes(run, true), 1);
  // Next shows the ending, whose one tap leads to the title, where the run ends.
  const int next = LoggedAt(run, "autopilot: tap btnNext");
  const int ending = LoggedAt(run, "ending: 1 of 48 stages cleared");
  const int toTitle = LoggedAt(run, "autopilot: tap btnEndingToTitle");
  ASSERT_GE(next, 0);
  EXPECT_GT(ending, next);
  EXPECT_GT(toTitle, ending);
  EXPECT_EQ(SceneLoads(run, "Top"), 1);
  EXPECT_EQ(Stored(run.events, "key_playing_stage"), 16);  // no stage after the last
  EXPECT_TRUE(Logged(run.events, "the next scene has loaded; done"));
}

}  // namespace
}  // namespace meander::test
