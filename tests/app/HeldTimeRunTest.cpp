// Time held still through the meander executable, headless: a Resume tapped while the cut-in's
// banner is up lets the banner finish before the cars move, and the garage's countdown counts
// only the seconds the stage is played (not the start sequence, a pause or the tutorial), runs
// out once, during play, and opens its game-over panel on a stage no panel covers.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunMeander.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

using nlohmann::json;

std::string Kind(const TraceEvent& e) {
  return e.json.value("event", "");
}
bool IsState(const TraceEvent& e, const char* state) {
  return Kind(e) == "play_state" && e.json.value("state", "") == state;
}
bool IsLog(const TraceEvent& e, const char* prefix) {
  return Kind(e) == "log" && e.json.value("text", "").rfind(prefix, 0) == 0;
}

/// Plays `args` headless with `input` scripted, in a fresh data directory holding `store` (a
/// settings file's text, or nothing); the trace's events.
std::vector<TraceEvent> Play(const TempDir& dir, const std::string& args, const std::string& input,
                             const std::string& store = "") {
  // The trace may not be written among the progress: the store lives in a folder of its own.
  std::filesystem::create_directories(dir.File("data"));
  if (!store.empty()) std::ofstream(dir.File("data/settings.json")) << store;
  std::ofstream(dir.File("in.jsonl")) << input;
  RunResult r =
      RunMeander("--headless " + args + " --input " + dir.File("in.jsonl") + " --data-dir " +
                     dir.File("data") + " --trace " + dir.File("t.jsonl"),
                 dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return ReadTraceEvents(dir.File("t.jsonl"));
}

TEST(HeldTimeRunTest, AResumeDuringTheCutInLetsTheBannerFinishBeforeTheCarsMove) {
  // On level 1 stage 7 the autopilot overtakes the meander car at frame 888; Escape pauses
  // while the banner holds, Resume comes three seconds later.
  TempDir dir;
  const long kEscape = 920;
  const long kResume = 1100;
  const std::vector<TraceEvent> events =
      Play(dir, "--autopilot --level 1 --stage 7",
           "{\"frame\":" + std::to_string(kEscape) + ",\"key\":\"escape\"}\n{\"frame\":" +
               std::to_string(kResume) + ",\"tap\":\"btnResume\"}\n");
  long shown = -1;
  long hidden = -1;
  long over = -1;
  for (const TraceEvent& e : events) {
    if (shown < 0 && IsState(e, "SHOW_CUT_IN")) shown = e.frame;
    if (shown >= 0 && hidden < 0 && IsState(e, "HIDE_CUT_IN")) hidden = e.frame;
    if (hidden >= 0 && over < 0 && IsState(e, "STARTED_GAME")) over = e.frame;
  }
  ASSERT_GT(shown, 0) << "no cut-in";
  ASSERT_LT(shown, kEscape) << "the cut-in no longer comes before the pause; move the pause";
  ASSERT_GT(over, 0) << "the cut-in never ended";
  // The banner stood still while paused and finished its hold after the Resume.
  EXPECT_GT(hidden, kResume);
  // From the banner to its end time stands, through the pause and the Resume; it runs again
  // in the frame the banner is gone.
  float scale = -1.0f;
  for (const TraceEvent& e : events) {
    if (e.frame > over) break;
    if (Kind(e) != "time_scale") continue;
    scale = e.json.value("value", -1.0f);
    if (e.frame >= shown && e.frame < over) {
      EXPECT_EQ(scale, 0.0f) << "time runs at frame " << e.frame << " under the banner";
    }
  }
  EXPECT_EQ(scale, 2.0f) << "play did not go on when the banner was gone";
}

struct CountdownCase {
  const char* name;
  const char* args;
  const char* input;
  long resume;  // the frame of the scripted Resume that ends the hold
};

// The countdown's 30 seconds, in frames of 1/60 s of play.
constexpr long kThirtySeconds = 1800;

TEST(HeldTimeRunTest, TheCountdownCountsOnlyTheSecondsOfPlayAndRunsOutOnceInPlay) {
  const CountdownCase cases[] = {
      // The expert autopilot needs more than 30 s of play for level 1 stage 10; the pause comes
      // in play and lasts 35 s.
      {"paused in play", "--autopilot --level 1 --stage 10",
       "{\"frame\":600,\"key\":\"escape\"}\n{\"frame\":2700,\"tap\":\"btnResume\"}\n", 2700},
      // The first stage opens on the tutorial, held here for 40 s, before its start sequence;
      // the car then crawls, so the stage lasts past the countdown.
      {"the tutorial held", "--level 1 --stage 1 --frames 6000",
       "{\"frame\":1,\"joystick\":[0,-0.5]}\n{\"frame\":2400,\"tap\":\"btnResume2\"}\n", 2400},
  };
  for (const CountdownCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::vector<TraceEvent> events =
        Play(dir, c.args, c.input, R"({"meander_settings":1,"ints":{"Difficulty":3}})");
    long started = -1;
    long paused = -1;  // the Escape of the first case
    long lost = -1;
    long shown = -1;
    int finishes = 0;
    for (const TraceEvent& e : events) {
      if (started < 0 && IsState(e, "STARTED_GAME")) started = e.frame;
      if (started >= 0 && paused < 0 && e.frame < c.resume && Kind(e) == "time_scale" &&
          e.json.value("value", -1.0f) == 0.0f) {
        paused = e.frame;
      }
      if (Kind(e) == "finish") {
        ++finishes;
        EXPECT_FALSE(e.json.value("won", true));
        lost = e.frame;
      }
      if (IsLog(e, "game over display")) shown = e.frame;
    }
    ASSERT_EQ(finishes, 1) << "the countdown did not end the run once";
    ASSERT_GT(started, 0);
    // Out of time after the Resume, and only once 30 s of play were counted.
    EXPECT_GT(lost, c.resume);
    const long played = paused > 0 ? (paused - started) + (lost - c.resume) : lost - started;
    EXPECT_NEAR(static_cast<double>(played), static_cast<double>(kThirtySeconds), 2.0);
    // The game-over panel opens on the stage itself, three seconds on, with no pause panel.
    EXPECT_GT(shown, lost);
    EXPECT_NEAR(static_cast<double>(shown - lost), 180.0, 2.0);
  }
}

}  // namespace
}  // namespace meander::test
