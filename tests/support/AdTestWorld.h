#pragma once
// Fixture for advertising tests: a World with the offline ads SDK installed, the ads settings of
// a test configuration, and a fresh ad manager (reset before and after each test).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/OfflineAdSdk.h"
#include "support/TestWorld.h"

namespace meander::test {

class AdWorldTest : public WorldTest {
 protected:
  /// The test configuration's five test devices, in order.
  static const std::vector<std::string>& TestDevices();

  explicit AdWorldTest(AdsMode mode = AdsMode::Fill, double loadLatency = 1.0);
  ~AdWorldTest() override;

  /// Steps frames until `done` holds; false when `seconds` real seconds passed first.
  bool StepUntil(const std::function<bool()>& done, double seconds = 10.0);
  /// The first active object named `name` in the current scene, or nullptr.
  GameObject* Find(const std::string& name) { return world.scene()->Find(name); }
  /// Taps the element named `name` as a script would, and runs that frame.
  void Tap(const std::string& name);

  std::unique_ptr<OfflineAdSdk> sdk;
};

}  // namespace meander::test
