// The game run with its background work on the main thread, a little each frame (as a browser
// runs it), plays frame for frame as the run with worker threads does: a stage with ads that
// load, show and close, traced, is the same trace but for the real seconds.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/RunMeander.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

// The events of a run, without the real seconds (the one field that differs run to run).
std::vector<nlohmann::json> PlayStage(const std::string& jobs) {
  TempDir dir;
  const std::string trace = dir.File("t.jsonl");
  RunResult r = RunMeander("--headless --autopilot --level 1 --stage 2 --ads closeatonce --jobs " +
                               jobs + " --trace " + trace + " --data-dir " + dir.File("data"),
                           dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<nlohmann::json> events = ReadTrace(trace);
  for (nlohmann::json& e : events)
    e.erase("real");
  return events;
}

TEST(JobsRunTest, AStageWithAdsRunsTheSameWithTheWorkOnTheMainThread) {
  const std::vector<nlohmann::json> threaded = PlayStage("threaded");
  const std::vector<nlohmann::json> mainThread = PlayStage("main-thread");
  // The stage was played out, with the ads' answers delivered on the way.
  bool finished = false;
  int adEvents = 0;
  for (const nlohmann::json& e : threaded) {
    finished |= e["event"] == "finish";
    adEvents += e["event"] == "ad" ? 1 : 0;
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(adEvents, 0);
  ASSERT_EQ(mainThread.size(), threaded.size());
  for (std::size_t i = 0; i < threaded.size(); ++i)
    ASSERT_EQ(mainThread[i], threaded[i]) << "event " << i;
}

}  // namespace
}  // namespace meander::test
