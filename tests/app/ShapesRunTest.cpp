// The shape of the screen changes what is drawn, never the play: the expert autopilot's run of a
// stage, from its start sequence through a cut-in to the result panel and its ad, is the same
// trace (but for the real seconds) on a 9:16 phone's tab, a notched phone, a tall phone and a
// tablet as on the reference screen. What the autopilot sees is the reference view, the slides
// take as long on every width, and no ad covers a button it taps.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/RunMeander.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

std::vector<nlohmann::json> PlayStage(const std::string& screen) {
  TempDir dir;
  const std::string trace = dir.File("t.jsonl");
  RunResult r = RunMeander("--headless --autopilot --level 1 --stage 5 --ads fill " + screen +
                               " --trace " + trace + " --data-dir " + dir.File("data"),
                           dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<nlohmann::json> events = ReadTrace(trace);
  for (nlohmann::json& e : events)
    e.erase("real");
  return events;
}

TEST(ShapesRunTest, TheAutopilotPlaysAStageFrameForFrameAlikeOnEveryShape) {
  const std::vector<nlohmann::json> reference = PlayStage("--size 450x975");
  // The stage was played out: the start, a cut-in, the clear, the result panel's ad, the next.
  bool cutIn = false, won = false, rectangle = false, next = false;
  for (const nlohmann::json& e : reference) {
    cutIn |= e["event"] == "play_state" && e["state"] == "SHOW_CUT_IN";
    won |= e["event"] == "finish" && e["won"] == true;
    rectangle |= e["event"] == "ad" && e["placement"] == "rectangle" && e["action"] == "shown";
    next |= e["event"] == "log" && e.value("text", "").find("btnNext") != std::string::npos;
  }
  EXPECT_TRUE(cutIn && won && rectangle && next);
  for (const char* screen : {"--size 360x640", "--size 390x844 --safe-area 47,0,34,0",
                             "--size 412x915", "--size 768x1024"}) {
    SCOPED_TRACE(screen);
    const std::vector<nlohmann::json> run = PlayStage(screen);
    ASSERT_EQ(run.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i)
      ASSERT_EQ(run[i], reference[i]) << "event " << i;
  }
}

}  // namespace
}  // namespace meander::test
