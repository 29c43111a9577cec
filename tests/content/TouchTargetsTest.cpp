// Every control a finger can tap in every scene of the game is at least 48 dp on a phone: about
// a ninth of the portrait screen's width, both ways. Checked as each scene opens and again once
// its ads have arrived, at the phone screen the window lays the game out for.

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "platform/analytics/OfflineAnalytics.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayer.h"
#include "support/AdTestWorld.h"

namespace meander::test {
namespace {

// Known to be smaller, left to the screen's owner to enlarge (scene: element). Listed here so
// that every other control stays guarded; each is printed when the test runs.
const std::set<std::string> kKnownSmall = {};

class TouchTargetsTest : public AdWorldTest {
 protected:
  TouchTargetsTest() : AdWorldTest(AdsMode::Fill, 0.5) {}

  /// The controls on screen that are smaller than a ninth of the width, as "name WxH" lines.
  std::string TooSmall() {
    std::ostringstream out;
    const float least = static_cast<float>(world.screen().width()) / 9.0f * 0.95f;
    std::vector<Selectable*> controls;
    world.scene()->FindAll(controls);
    for (Selectable* s : controls) {
      if (!s->IsInteractable()) continue;
      auto* rect = s->GetComponent<RectTransform>();
      if (!rect) continue;
      Vec3 c[4];
      rect->GetWorldCorners(c);
      const float w = glm::length(c[3] - c[0]), h = glm::length(c[1] - c[0]);
      if (w >= least && h >= least) continue;
      const std::string who = world.activeSceneName() + ": " + s->gameObject().name();
      std::ostringstream line;
      line << who << " " << w << "x" << h << " px (at least " << least << ")\n";
      if (kKnownSmall.count(who)) {
        known.insert(line.str());
      } else {
        out << line.str();
      }
    }
    return out.str();
  }
  OfflineAnalytics analytics{{"", DependencyStatus::Available, 0.0}};
  std::set<std::string> known;
};

TEST_F(TouchTargetsTest, EveryControlIsAtLeastAFingerWide) {
  RegisterContent(world);
  world.SetSceneLoadedHook([](Scene& s) { s.System<UiLayer>(); });
  // The phone screen a 540 x 1170 window lays the game out on.
  world.screen().SetSize(540, 1170);
  world.screen().SetDpi(world.screen().layoutDpi());  // as the window sets it
  for (const std::string& name : world.scenes().Names()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(world.LoadSceneNow(name));
    Step(2);
    EXPECT_EQ(TooSmall(), "");
    StepSeconds(3.0);  // banners and full-screen ads have loaded and shown by now
    EXPECT_EQ(TooSmall(), "");
  }
  for (const std::string& line : known)
    std::cout << "known to be small: " << line;
}

}  // namespace
}  // namespace meander::test
