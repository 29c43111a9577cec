// Time held still through the meander executable, headless: a Resume tapped while the cut-in's
// banner is up lets the banner finish before the cars move.

#include <nlohmann/json.hpp>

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

/// Plays `args` headless with `input` scripted, in a fresh data directory holding `store` (a
/// settings file's text, or nothing); the trace's events.
std::vector<TraceEvent> Play(const TempDir& dir, const std::string& args, const std::string& input,
                             const std::string& store = "") {
  if (!store.empty()) std::ofstream(dir.File("settings.json")) << store;
  std::ofstream(dir.File("in.jsonl")) << input;
  RunResult r = RunMeander("--headless " + args + " --input " + dir.File("in.jsonl") +
                               " --data-dir " + dir.path() + " --trace " + dir.File("t.jsonl"),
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

}  // namespace
}  // namespace meander::test
