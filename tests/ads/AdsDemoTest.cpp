// The ads demo scene end to end, as `meander --headless --scene AdsDemo --ads fill` runs it: an
// interstitial requested, loaded, shown, closed by a scripted tap and requested again, with the
// ad manager's log lines in the order they happen, all in the trace.

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentRegistry.h"
#include "platform/analytics/OfflineAnalytics.h"
#include "platform/input/InputScript.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"
#include "platform/ui/UiLayer.h"
#include "support/AdTestWorld.h"

namespace meander::test {
namespace {

class AdsDemoTest : public AdWorldTest {
 protected:
  std::vector<nlohmann::json> Run(const std::string& script, double seconds) {
    std::string error;
    std::optional<InputScript> input = InputScript::Parse(script, error);
    EXPECT_TRUE(input) << error;
    RegisterContent(world);
    world.SetSceneLoadedHook([](Scene& s) { s.System<UiLayer>(); });
    world.SetFrameBeginHook([&] { input->Apply(Time::frameCount() + 1, world.input()); });
    EXPECT_TRUE(Trace::Open(dir.File("trace.jsonl")));
    world.LoadSceneNow("AdsDemo");
    StepSeconds(seconds);
    Trace::Close();
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir.File("trace.jsonl"));
    for (std::string line; std::getline(in, line);)
      lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  TempDir dir;
  OfflineAnalytics analytics{{"", DependencyStatus::Available, 0.0}};
};

TEST_F(AdsDemoTest, InterstitialIsShownClosedByAScriptedTapAndRequestedAgain) {
  auto lines = Run(R"({"frame": 240, "tap": "btnAdClose"})", 6.0);
  std::vector<std::string> story;
  for (const auto& l : lines) {
    if (l["event"] == "ad" && l["placement"] == "interstitial") {
      story.push_back(std::string("ad ") + l["action"].get<std::string>() + " @" +
                      std::to_string(l["frame"].get<int>()));
    } else if (l["event"] == "log" &&
               l["text"].get<std::string>().rfind("HandleOnInterstitial", 0) == 0) {
      story.push_back("log " + l["text"].get<std::string>());
    }
  }
  EXPECT_EQ(story, (std::vector<std::string>{
                       "ad requested @1", "ad loaded @61", "log HandleOnInterstitialAdLoaded",
                       "ad shown @61", "ad opened @63", "ad closed @241", "ad requested @241",
                       "ad loaded @301", "log HandleOnInterstitialAdLoaded"}));
  EXPECT_FALSE(logs.Contains("tap on"));  // the scripted tap found the close button
}

TEST_F(AdsDemoTest, TapBeforeTheAdCanBeClosedIsReportedAndTheAdStays) {
  auto lines = Run(R"({"frame": 100, "tap": "btnAdClose"})", 3.0);
  EXPECT_TRUE(logs.Contains("tap on \"btnAdClose\": no active screen element of that name"));
  for (const auto& l : lines)
    EXPECT_FALSE(l["event"] == "ad" && l["action"] == "closed");
}

}  // namespace
}  // namespace meander::test
