/*
 * Loads an embedded JSON configuration, derives the offline ad settings from it and builds the SDK
 * on the base fixture's world. The constructor's order matters: the settings are read from the
 * configuration just loaded, and the SDK is built from the finished settings. The stepping helpers
 * advance that same world frame by frame and do no sleeping of their own.
 */
#include "support/AdTestWorld.h"

#include "ads/MyAdManager.h"
#include "platform/resources/Config.h"
#include "state/SisterApps.h"

namespace meander::test {

namespace {
constexpr const char* kConfig = R"({
  "links": {"wembrel": "market://details?id=com.example.wembrel"},
  "ads": {
    "bannerId": "unit-banner",
    "rectangleId": "unit-rectangle",
    "interstitialId": "unit-interstitial",
    "rewardedSkipStageId": "unit-rewarded",
    "testDevices": ["00000000000000000000000000000001", "0000000000000000000000000000000A",
                    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "0123456789ABCDEF0123456789ABCDEF",
                    "00000000000000000000000000000005"],
    "houseAds": ["Wembrel", "Dulvane", "Trosk"]
  }
})";
}  // namespace

// Repeats the testDevices of kConfig by hand and in the same order, so the two lists must change
// together.
const std::vector<std::string>& AdWorldTest::TestDevices() {
  static const std::vector<std::string> devices = {
      "00000000000000000000000000000001", "0000000000000000000000000000000A",
      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "0123456789ABCDEF0123456789ABCDEF",
      "00000000000000000000000000000005"};
  return devices;
}

AdWorldTest::AdWorldTest(AdsMode mode, double loadLatency) {
  MyAdManager::ResetInstance();
  Config::LoadFromText(kConfig);
  OfflineAdSettings settings = OfflineAdSettings::FromConfig(mode);
  settings.loadLatency = loadLatency;
  sister_apps::GivePictures(settings.houseAds);
  sdk = std::make_unique<OfflineAdSdk>(world, settings);
}

AdWorldTest::~AdWorldTest() {
  // The manager's ads belong to this test's SDK.
  MyAdManager::ResetInstance();
  sdk.reset();
}

bool AdWorldTest::StepUntil(const std::function<bool()>& done, double seconds) {
  // The condition is checked before each frame, so one that already holds costs no frame.
  for (double t = 0.0; t < seconds; t += kDt) {
    if (done()) return true;
    Step();
  }
  return done();
}

void AdWorldTest::Tap(const std::string& name) {
  world.input().RequestTap(name);
  Step();
}

}  // namespace meander::test
