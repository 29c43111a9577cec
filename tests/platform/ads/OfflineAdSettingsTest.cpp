// The offline SDK's settings from the configuration: the fault to play and how late callbacks
// come, with values out of range or unknown ignored (logged) rather than believed.

#include "platform/ads/OfflineAdSettings.h"
#include "platform/resources/Config.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

TEST(OfflineAdSettingsTest, TheFaultAndTheCallbackDelayComeFromTheConfiguration) {
  struct Case {
    const char* ads;
    AdFault fault;
    double delay;
    bool warned;
  };
  const Case cases[] = {
      {R"({})", AdFault::None, 3.0, false},
      {R"({"fault": "failshow"})", AdFault::FailShow, 3.0, false},
      {R"({"fault": "closeatonce"})", AdFault::CloseAtOnce, 3.0, false},
      {R"({"fault": "late", "callbackDelay": 0.5})", AdFault::Late, 0.5, false},
      {R"({"fault": "Late"})", AdFault::None, 3.0, true},
      {R"({"fault": 3})", AdFault::None, 3.0, true},
      {R"({"fault": "late", "callbackDelay": 600})", AdFault::Late, 3.0, true},
      {R"({"fault": "late", "callbackDelay": -1})", AdFault::Late, 3.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads);
    LogCapture logs;
    ASSERT_TRUE(Config::LoadFromText(std::string(R"({"ads": )") + c.ads + "}"));
    OfflineAdSettings s = OfflineAdSettings::FromConfig(AdsMode::Fill);
    EXPECT_EQ(s.fault, c.fault);
    EXPECT_DOUBLE_EQ(s.callbackDelay, c.delay);
    EXPECT_EQ(logs.Count(LogLevel::Warning) > 0, c.warned);
  }
  Config::Clear();
}

}  // namespace
}  // namespace meander::test
