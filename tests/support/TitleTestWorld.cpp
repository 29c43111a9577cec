/*
 * Sets up a world in which tests drive the title page through its named objects. The constructor
 * first builds the ads fixture, then adds analytics, content and a hook that gives later-loaded
 * scenes their UiLayer. OpenTitle has to run before page() and Obj can find anything of the title.
 * The timing helpers read the real clock right after the step that made the tap or met the
 * condition.
 */
#include "support/TitleTestWorld.h"

#include <stdexcept>

#include "content/ContentRegistry.h"
#include "platform/system/QualitySettings.h"
#include "platform/time/Time.h"
#include "platform/ui/UiLayer.h"
#include "state/SceneNames.h"

namespace meander::test {

TitleTest::TitleTest(AdsMode mode) : AdWorldTest(mode) {
  QualitySettings::Reset();
  analytics = std::make_unique<OfflineAnalytics>(
      OfflineAnalyticsSettings{"", DependencyStatus::Available, 0.0});
  RegisterContent(world);
  world.SetSceneLoadedHook([](Scene& s) { s.System<UiLayer>(); });
}

TitleTest::~TitleTest() {
  // Released by hand so that it is gone before the quality settings are reset.
  analytics.reset();
  QualitySettings::Reset();
}

void TitleTest::OpenTitle() {
  ASSERT_TRUE(world.LoadSceneNow(scene_names::kTitle));
  Step();
}

TopPage& TitleTest::page() {
  TopPage* p = scene().FindFirst<TopPage>();
  EXPECT_NE(p, nullptr);
  return *p;
}

GameObject& TitleTest::Obj(const std::string& name) {
  for (const auto& o : scene().objects()) {
    if (!o->IsDestroyed() && o->name() == name) return *o;
  }
  // GoogleTest reports the exception as the test's failure.
  throw std::runtime_error("no object named " + name);
}

double TitleTest::TapAndTime(const std::string& name) {
  Tap(name);
  return Time::realtimeSinceStartup();
}

double TitleTest::TimeWhen(const std::function<bool()>& done, double seconds) {
  return StepUntil(done, seconds) ? Time::realtimeSinceStartup() : -1.0;
}

void TitleTest::UseStandInPlayScenes() {
  for (const char* name : {scene_names::kDesert, scene_names::kJungle, scene_names::kSnow}) {
    world.scenes().Register(name, [](Scene& s) { s.CreateObject("StandIn"); });
  }
}

}  // namespace meander::test
