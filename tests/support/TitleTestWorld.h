#pragma once
// Fixture for the title scene: the game's content registered, a screen layer in every scene, the
// offline ads and analytics SDKs, and helpers to open "Top", tap its elements by name and find
// them whether shown or not. The play scenes are stand-ins that only record that they loaded.

#include <functional>
#include <memory>
#include <string>

#include "platform/analytics/OfflineAnalytics.h"
#include "screens/TopPage.h"
#include "support/AdTestWorld.h"

namespace meander::test {

class TitleTest : public AdWorldTest {
 protected:
  explicit TitleTest(AdsMode mode = AdsMode::Fill);
  ~TitleTest() override;

  /// Loads "Top" and runs its first frame (the page has started after it).
  void OpenTitle();
  TopPage& page();
  /// The first object named `name` in the current scene, shown or not; the test fails (an
  /// exception) when there is none.
  GameObject& Obj(const std::string& name);
  /// Active in the hierarchy (shown, with every parent shown).
  bool Shown(const std::string& name) { return Obj(name).activeInHierarchy(); }
  /// Taps `name` in the next frame and returns the real seconds of that frame.
  double TapAndTime(const std::string& name);
  /// Steps frames until `done` holds and returns the real seconds of that frame; -1 when
  /// `seconds` real seconds passed first.
  double TimeWhen(const std::function<bool()>& done, double seconds = 5.0);
  /// Replaces the scenes the stages name with stand-ins that have a single object "StandIn".
  void UseStandInPlayScenes();

  std::unique_ptr<OfflineAnalytics> analytics;
};

}  // namespace meander::test
