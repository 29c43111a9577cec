// The in-game menu through the meander executable, headless, where a full-screen ad or a
// missing video meets a paused or finished stage: the game stays frozen behind the pause panel
// or the end screens until the player's own tap, whatever the ad did.

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "support/RunMeander.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

struct Case {
  const char* name;
  std::vector<std::pair<const char*, int>> store;  // progress before the run
  const char* args;
  const char* input;
  /// The ad action ("placement/action") from whose frame on time must stand; "" for the last
  /// freeze before the release.
  const char* holdFromAd;
  /// The tap that ends the hold: its frame is where time runs again (from a script, or the
  /// autopilot's "autopilot: tap NAME").
  long releaseFrame;
  const char* releaseLog;
};

// Stage 2 of level 1 throughout: the first stage has the tutorial, which keeps time frozen.
const Case kCases[] = {
    {"skip-stage video closed at once",
     {},
     "--level 1 --stage 2 --ads closeatonce --seconds 20",
     R"({"frame": 400, "tap": "btnPause"}
{"frame": 420, "tap": "btnStageSkip"}
{"frame": 460, "tap": "btnWatchVideo"}
{"frame": 700, "tap": "btnResume"}
)",
     "rewarded/closed",
     700,
     ""},
    {"no video to watch",
     {},
     "--level 1 --stage 2 --ads nofill --seconds 20",
     R"({"frame": 400, "tap": "btnPause"}
{"frame": 420, "tap": "btnStageSkip"}
{"frame": 460, "tap": "btnWatchVideo"}
{"frame": 700, "tap": "btnResume"}
)",
     "",
     700,
     ""},
    {"interstitial closed at once over the result panel",
     {{"key_clear_count_show_interstitial", 1}},
     "--level 1 --stage 2 --ads closeatonce --autopilot",
     "",
     "interstitial/closed",
     0,
     "autopilot: tap btnNext"},
    {"pause panel opened under the retry interstitial",
     {{"key_retry_count", 3}},
     "--level 1 --stage 2 --ads fill --seconds 15",
     R"({"frame": 200, "tap": "btnPause"}
{"frame": 210, "tap": "btnRetry"}
{"frame": 260, "key": "escape"}
{"frame": 400, "tap": "btnAdClose"}
{"frame": 600, "tap": "btnResume"}
)",
     "interstitial/closed",
     600,
     ""},
};

class MenuMendsRunTest : public ::testing::TestWithParam<int> {
 protected:
  const Case& c() const { return kCases[GetParam()]; }

  std::vector<TraceEvent> PlayIt() {
    SettingsStore::Open(dir.File("data"));
    for (const auto& [key, value] : c().store)
      SettingsStore::SetInt(key, value);
    SettingsStore::OpenInMemory();
    std::string args = std::string("--headless ") + c().args + " --data-dir " + dir.File("data") +
                       " --trace " + dir.File("t.jsonl");
    if (*c().input) {
      std::ofstream(dir.File("in.jsonl")) << c().input;
      args += " --input " + dir.File("in.jsonl");
    }
    result = RunMeander(args, dir);
    return ReadTraceEvents(dir.File("t.jsonl"));
  }

  TempDir dir;
  RunResult result;
};

TEST_P(MenuMendsRunTest, TimeStandsFromTheAdOrTapUntilThePlayersOwnTap) {
  const std::vector<TraceEvent> events = PlayIt();
  ASSERT_EQ(result.exitCode, 0) << result.err;

  // Where the hold starts: the ad action named, else the last time the game froze before the
  // release (the pause tap of the no-video case).
  long holdFrom = -1;
  long release = c().releaseFrame;
  for (const TraceEvent& e : events) {
    const std::string kind = e.json.value("event", "");
    if (kind == "ad" && *c().holdFromAd &&
        e.json.value("placement", "") + "/" + e.json.value("action", "") == c().holdFromAd) {
      holdFrom = e.frame;
    }
    if (kind == "log" && *c().releaseLog && release == 0 &&
        e.json.value("text", "").find(c().releaseLog) != std::string::npos) {
      release = e.frame + 1;  // the autopilot's tap lands in the frame after it is logged
    }
  }
  ASSERT_GT(release, 0) << "never released";
  if (!*c().holdFromAd) {
    for (const TraceEvent& e : events) {
      if (e.frame < release && e.json.value("event", "") == "time_scale" &&
          e.json["value"].get<float>() == 0.0f) {
        holdFrom = e.frame;
      }
    }
  }
  ASSERT_GT(holdFrom, 0) << "the hold never started";
  ASSERT_LT(holdFrom, release);

  // The time scale at the end of every frame from the start of the hold to the release: frozen
  // until the release, which sets play going again; and the stage does not end meanwhile.
  float scale = 1.0f;
  long frame = 0;
  long firstRunning = -1;
  auto follow = [&](long upTo) {
    for (; frame < upTo; ++frame) {
      if (frame >= holdFrom && frame < release && scale != 0.0f && firstRunning < 0)
        firstRunning = frame;
    }
  };
  for (const TraceEvent& e : events) {
    if (e.frame > release) break;
    follow(e.frame);
    if (e.json.value("event", "") == "time_scale") scale = e.json["value"].get<float>();
    if (e.frame >= holdFrom && e.frame < release) {
      EXPECT_NE(e.json.value("event", ""), "finish") << "the stage ended behind the panel";
    }
  }
  follow(release + 1);
  EXPECT_EQ(firstRunning, -1) << "time runs at frame " << firstRunning << " before the tap at "
                              << release;
  EXPECT_EQ(scale, 2.0f) << "the player's tap at frame " << release << " did not resume play";
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuMendsRunTest, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& param) {
                           std::string name;
                           for (const char* p = kCases[param.param].name; *p; ++p)
                             name += (*p == ' ' || *p == '-') ? '_' : *p;
                           return name;
                         });

}  // namespace
}  // namespace meander::test
