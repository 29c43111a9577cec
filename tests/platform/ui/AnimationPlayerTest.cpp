// The animation player's named states: what they animate, in which time, and what Play and
// IsPlaying report. The names are the caller's; these are the test's own.

#include <cmath>

#include "platform/time/Time.h"
#include "platform/ui/AnimationStates.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Gives an image a player, adds named states to it and checks the image's colour, position,
// rotation and scale as time is stepped forward. Play applies a state's starting values at once,
// and later frames advance it on real or game time. The fixture builds the canvas, image and
// player and lets one frame pass, so every test begins with an object already in the scene.
class AnimationPlayerTest : public WorldTest {
 protected:
  AnimationPlayerTest() {
    Canvas* canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
    image = UiBuilder::CreateImage(scene(), "Popup", &canvas->gameObject(), {});
    player = image->gameObject().AddComponent<AnimationPlayer>();
    Step();
  }
  Image* image;
  AnimationPlayer* player;
};

TEST_F(AnimationPlayerTest, FadesRunOnRealTimeAndStartAtOnce) {
  player->AddState(AnimationStates::Fade("Show", 0.0f, 1.0f, 0.5f));
  player->AddState(AnimationStates::Fade("Hide", 1.0f, 0.0f, 0.5f));
  Time::SetTimeScale(0.0f);  // a paused game
  player->Play("Show");
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);  // no frame at full opacity
  EXPECT_TRUE(player->IsPlaying("Show"));
  StepSeconds(0.25);
  EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  EXPECT_FALSE(player->IsPlaying("Show"));
  // A finished state is no longer playing but remains the current one.
  EXPECT_EQ(player->currentState(), "Show");

  // With a group opacity on the object, the group fades and the colour stays.
  auto* group = image->gameObject().AddComponent<CanvasGroup>();
  player->Play("Hide");
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

TEST_F(AnimationPlayerTest, GameTimeStateWaitsWhileTheGameIsFrozen) {
  AnimationState fade = AnimationStates::Fade("Show", 0.0f, 1.0f, 1.0f);
  // Fades run on real time unless told otherwise, so game time has to be chosen before the state
  // is added.
  fade.realTime = false;
  player->AddState(fade);
  player->Play("Show");
  Time::SetTimeScale(0.0f);
  StepSeconds(2.0);
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);
  Time::SetTimeScale(2.0f);
  // At double speed 0.25 real seconds are 0.5 game seconds, half of the 1 s fade. The frozen 2 s
  // before must not count.
  StepSeconds(0.25);
  EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
}

TEST_F(AnimationPlayerTest, SlideInFromLeftEndsExactlyAtItsRestPosition) {
  auto* rect = image->rectTransform();
  player->AddState(AnimationStates::SlideInFromLeft("SlideIn", {40, -60}, 1080.0f, 0.3f));
  player->Play("SlideIn");
  // The start lies one slide distance left of the rest position: 40 - 1080 = -1040, already in
  // place before any frame.
  EXPECT_EQ(rect->anchoredPosition(), Vec2(-1040, -60));
  StepSeconds(0.15);
  float half = rect->anchoredPosition().x;
  // Half the time has passed, and an even speed would have covered 540 of the 1080 units. Being
  // further along shows the easing.
  EXPECT_GT(half, -1040 + 540.0f);  // slows down toward the end
  EXPECT_LT(half, 40.0f);
  // This brings the total to 0.35 s, past the 0.3 s length, so the slide must stop on its end
  // value without overshooting.
  StepSeconds(0.2);
  EXPECT_EQ(rect->anchoredPosition(), Vec2(40, -60));
  EXPECT_FALSE(player->IsPlaying("SlideIn"));
}

TEST_F(AnimationPlayerTest, SpinLoopsAndRestPutsEverythingBack) {
  player->AddState(AnimationStates::Spin("Turn", 1.0f));
  player->AddState(AnimationStates::Rest("Rest"));
  player->Play("Turn");
  StepSeconds(1.25);
  EXPECT_TRUE(player->IsPlaying("Turn"));
  float z = image->transform().localEulerAngles().z;
  // At one turn per second 1.25 s is 450 degrees, or 90 past a full turn; clockwise is negative,
  // and -90 reads as 270.
  EXPECT_NEAR(z, 270.0f, 1.0f);  // a quarter turn clockwise past a full one
  // The spin touches neither colour nor scale, so these changes show that Rest sets fixed values
  // and does not merely undo the last state.
  image->color.a = 0.3f;
  image->transform().SetLocalScale(Vec3(2.0f));
  player->Play("Rest");
  EXPECT_FALSE(player->IsPlaying("Turn"));
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  EXPECT_EQ(image->transform().localScale(), Vec3(1.0f));
  EXPECT_NEAR(glm::angle(image->transform().localRotation()), 0.0f, 1e-4f);
}

TEST_F(AnimationPlayerTest, PlayRestartsUnlessAskedToKeepGoingAndIgnoresUnknownNames) {
  player->AddState(AnimationStates::Fade("Show", 0.0f, 1.0f, 1.0f));
  player->Play("Show");
  StepSeconds(0.5);
  // With false a state that is already playing keeps its time, while the plain call below starts
  // it again from 0.
  player->Play("Show", false);
  EXPECT_NEAR(player->stateTime(), 0.5f, 0.02f);
  player->Play("Show");
  EXPECT_FLOAT_EQ(player->stateTime(), 0.0f);
  // An unknown name must leave the current state in place.
  player->Play("NoSuchState");
  EXPECT_EQ(player->currentState(), "Show");
  EXPECT_TRUE(player->HasState("Show"));
  EXPECT_FALSE(player->HasState("Hide"));
}

}  // namespace
}  // namespace meander::test
