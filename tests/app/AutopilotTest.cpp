// The autopilot: it taps what is on screen (after a moment) and nothing else, closes full-screen
// ads, drives round a car that stops dead in its lane, ends a headless run once the stage is
// over, and says how far off the road any car got.

#include "Autopilot.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ads/MyAdManager.h"
#include "content/ContentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiLayer.h"
#include "state/GameController.h"
#include "state/Tags.h"
#include "support/AdTestWorld.h"
#include "support/SourcePaths.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

/// Hooks an autopilot into the fixture's world as the executable does.
void Install(World& world, Autopilot& autopilot) {
  world.SetSceneLoadedHook([&autopilot](Scene& s) {
    s.System<UiLayer>();
    autopilot.OnSceneLoaded(s);
  });
  world.SetFrameBeginHook([&autopilot] { autopilot.BeginFrame(); });
}

class AutopilotTapTest : public WorldTest {
 protected:
  AutopilotTapTest() : autopilot(world, AutopilotPlan::OneStage()) {
    Install(world, autopilot);
    world.scenes().Register("Buttons", [this](Scene& s) {
      Canvas* canvas = UiBuilder::CreateCanvas(s, "Canvas");
      ElementSpec spec;
      spec.size = Vec2(300, 300);
      resume = UiBuilder::CreateButton(s, "btnResume2", &canvas->gameObject(), spec);
      resume->onClick.Add([this] { ++taps; });
      resume->gameObject().SetActive(false);
    });
    world.LoadSceneNow("Buttons");
  }

  Autopilot autopilot;
  Handle<Button> resume;
  int taps = 0;
};

TEST_F(AutopilotTapTest, ItTapsAButtonOnScreenAfterAMomentAndOnlyThen) {
  StepSeconds(3.0);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);  // nothing tapped that is not there
  resume->gameObject().SetActive(true);
  StepSeconds(Autopilot::kReaction - 0.1);
  EXPECT_EQ(taps, 0);  // a player takes a moment
  StepSeconds(0.3);
  EXPECT_EQ(taps, 1);
  resume->gameObject().SetActive(false);
  StepSeconds(3.0);
  EXPECT_EQ(taps, 1);
}

class AutopilotAdTest : public AdWorldTest {
 protected:
  AutopilotAdTest() : autopilot(world, AutopilotPlan{}) {
    Install(world, autopilot);
    world.LoadSceneNow("Test");
  }
  Autopilot autopilot;
};

TEST_F(AutopilotAdTest, ItClosesAFullScreenAdOnceItCanBeClosed) {
  MyAdManager* ads = MyAdManager::GetInstance();
  int closed = 0;
  ads->OnInterstitialClosed.Add([&closed] { ++closed; });
  ASSERT_TRUE(StepUntil([&] { return ads->interstitial && ads->interstitial->IsLoaded(); }));
  ASSERT_TRUE(ads->ShowInterstitial());
  ASSERT_TRUE(StepUntil([&] { return closed > 0; }, 10.0));
  EXPECT_EQ(Find("btnAdClose"), nullptr);
  EXPECT_TRUE(logs.Contains("autopilot: tap btnAdClose"));
}

class AutopilotDriveTest : public WorldTest {
 protected:
  explicit AutopilotDriveTest(AutopilotPlan plan = AutopilotPlan::OneStage())
      : autopilot(world, plan) {
    RegisterContent(world);
    Install(world, autopilot);
    // A course whose meander car stops dead in the middle lane as soon as it can.
    Resources::SetContentDir(FixturePath("stop-course"));
    GameController::GetInstance()->SetPlayingLevel(1);
    GameController::GetInstance()->SetPlayingStage(2);
    Time::SetTimeScale(2.0f);
    world.LoadSceneNow("Desert");
  }
  Autopilot autopilot;
};

TEST_F(AutopilotDriveTest, ItDrivesRoundTheStoppedMeanderCarAndPassesIt) {
  StepSeconds(5.0);  // the start sequence
  GameObject* car = scene().FindWithTag(tags::kPlayer);
  ASSERT_NE(car, nullptr);
  Handle<GameObject> player = car;
  GameObject* meander = scene().Find("MeanderCar");
  ASSERT_NE(meander, nullptr);
  float passedBy = 0.0f;
  for (int i = 0; i < 60 * 20 && player; ++i) {
    Step();
    if (player) {
      passedBy =
          std::max(passedBy, player->transform().position().z - meander->transform().position().z);
    }
  }
  ASSERT_TRUE(player) << "the autopilot ran into something";
  // It got well past (then the meander car boosts by again).
  EXPECT_GT(passedBy, 30.0f);
}

TEST_F(AutopilotDriveTest, OnceTheStageIsOverWithNothingToTapTheRunEnds) {
  StepSeconds(6.0);
  ASSERT_NE(scene().FindWithTag(tags::kPlayer), nullptr);
  EXPECT_FALSE(world.quitRequested());
  // The run ends for the car; there are no end screens to tap in this scene.
  scene().Destroy(scene().FindWithTag(tags::kPlayer));
  StepSeconds(Autopilot::kReaction);
  EXPECT_FALSE(world.quitRequested());
  StepSeconds(10.0);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_TRUE(logs.Contains("autopilot: the stage is over"));
}

TEST_F(AutopilotDriveTest, ItReportsHowFarOffTheRoadACarOrAWreckGotOnceAtTheEnd) {
  StepSeconds(6.0);
  GameObject* player = scene().FindWithTag(tags::kPlayer);
  ASSERT_NE(player, nullptr);
  const Vec3 at(0.0f, 0.0f, player->transform().position().z + 200.0f);
  // Held in the air: a sedan with its wheels 9 off the road, a wreck's pieces lower, and a load
  // of boxes higher still, which is no car and does not count.
  auto hold = [](GameObject* o, float y) {
    o->transform().SetPosition(o->transform().position() + Vec3(0, y, 0));
    std::vector<Rigidbody*> bodies;
    o->GetComponentsInChildren<Rigidbody>(bodies);
    for (Rigidbody* rb : bodies)
      rb->SetKinematic(true);
  };
  hold(scene().Instantiate(world.LoadTemplate("CourseSedan"), at, math::Identity()), 9.0f);
  hold(scene().Instantiate(world.LoadTemplate("CourseBusWreck"), at + Vec3(8, 0, 0),
                           math::Identity()),
       5.0f);
  hold(scene().Instantiate(world.LoadTemplate("CourseCardboardBoxes"), at + Vec3(-8, 0, 0),
                           math::Identity()),
       20.0f);
  Step(3);
  EXPECT_FALSE(logs.Contains("autopilot: highest car"));  // said once, at the end
  scene().Destroy(player);
  StepSeconds(12.0);
  ASSERT_TRUE(world.quitRequested());
  int said = 0;
  for (const std::string& text : logs.Texts()) {
    float height = 0.0f;
    char name[32] = {};
    if (std::sscanf(text.c_str(), "autopilot: highest car %f above the road (%31[^)])", &height,
                    name) != 2) {
      continue;
    }
    ++said;
    EXPECT_NEAR(height, 9.0f, 0.1f);  // the underside of its wheels
    EXPECT_STREQ(name, "CourseSedan");
  }
  EXPECT_EQ(said, 1);
}

// A run of stages: here one that is lost every time, retried until its tries run out.
class AutopilotTriesTest : public AutopilotDriveTest {
 protected:
  AutopilotTriesTest() : AutopilotDriveTest(AutopilotPlan{0, 2}) {}

  /// Waits for the car, then wrecks it on a rock dropped in its way.
  void LoseTheStage() {
    ASSERT_TRUE(StepUntilPlayer());
    Step(2);  // the car has started (and found what it reports its end to)
    GameObject* car = scene().FindWithTag(tags::kPlayer);
    GameObject* rock = scene().CreateObject("Rock");
    rock->SetTag(tags::kObstacle);
    rock->transform().SetPosition(car->transform().position() + Vec3(0.0f, 1.0f, 0.0f));
    rock->AddComponent<BoxCollider>()->size = Vec3(4.0f, 2.0f, 9.0f);
    Handle<GameObject> player = car;
    for (int i = 0; i < 60 && player; ++i)
      Step();
    ASSERT_FALSE(player) << "the car drove on through the rock";
  }
  bool StepUntilPlayer() {
    for (int i = 0; i < 60 * 30; ++i) {
      if (scene().FindWithTag(tags::kPlayer)) return true;
      Step();
    }
    return false;
  }
};

TEST_F(AutopilotTriesTest, ALostStageIsRetriedUntilItsTriesRunOutThenTheRunEnds) {
  LoseTheStage();
  // The game-over panel, the retry, and the same stage again.
  StepSeconds(6.0);
  EXPECT_FALSE(world.quitRequested());
  EXPECT_TRUE(logs.Contains("autopilot: tap btnRetryGameOver"));
  EXPECT_TRUE(logs.Contains("autopilot: level 1 stage 2, try 2"));
  LoseTheStage();
  StepSeconds(6.0);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_TRUE(logs.Contains("lost 2 times in a row; giving up"));
  EXPECT_EQ(autopilot.cleared(), 0);
}

}  // namespace
}  // namespace meander::test
