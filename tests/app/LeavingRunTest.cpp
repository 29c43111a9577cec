// Leaving a stage through the meander executable, headless: two taps on Next in the frame the
// result panel offers it go on to the next stage, once.

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "support/RunMeander.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

TEST(LeavingRunTest, TwoTapsOnNextInOneFrameGoOnOneStage) {
  // The autopilot clears level 1 stage 2 and taps btnClear; Next is up by frame 2120, where
  // the script taps it twice before the autopilot does.
  TempDir dir;
  std::ofstream(dir.File("in.jsonl")) << "{\"frame\":2120,\"tap\":\"btnNext\"}\n"
                                         "{\"frame\":2120,\"tap\":\"btnNext\"}\n";
  RunResult r =
      RunMeander("--headless --autopilot --level 1 --stage 2 --input " + dir.File("in.jsonl") +
                     " --data-dir " + dir.File("data") + " --trace " + dir.File("t.jsonl"),
                 dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<int> stored;
  long loaded = -1;
  for (const TraceEvent& e : ReadTraceEvents(dir.File("t.jsonl"))) {
    const std::string kind = e.json.value("event", "");
    if (e.frame == 0) continue;  // the command line's own level and stage
    if (kind == "store" && e.json.value("key", "") == "key_playing_stage") {
      stored.push_back(e.json.value("value", -1));
    }
    if (kind == "scene" && loaded < 0) loaded = e.frame;
  }
  ASSERT_EQ(loaded, 2120) << "Next was not up at frame 2120\n" << r.err;
  EXPECT_EQ(stored, std::vector<int>{3});
}

}  // namespace
}  // namespace meander::test
