// The on-screen joystick: scripted values, a fixed pad and a floating one under the finger,
// fingers on buttons, the gamepad's stick and the keyboard's axes, and who wins when several
// drive it at once.

#include "platform/input/OnScreenJoystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class OnScreenJoystickTest : public WorldTest {
 protected:
  OnScreenJoystickTest() {
    stick = scene().CreateObject("Joystick")->AddComponent<OnScreenJoystick>();
    stick->centre = Vec2(200, 150);
    stick->radius = 100;
  }
  void Finger(int id, Vec2 at) { world.input().SetTouches({Touch{id, at, Vec2(0.0f)}}); }
  void Lift() { world.input().SetTouches({}); }
  OnScreenJoystick* stick;
};

TEST_F(OnScreenJoystickTest, ReportsTheScriptedValueClampedToOne) {
  world.input().SetScriptedJoystick(Vec2(0.6f, -0.25f));
  Step();
  EXPECT_FLOAT_EQ(stick->horizontal(), 0.6f);
  EXPECT_FLOAT_EQ(stick->vertical(), -0.25f);
  world.input().SetScriptedJoystick(Vec2(3.0f, -2.0f));
  Step();
  EXPECT_EQ(stick->value(), Vec2(1.0f, -1.0f));
  EXPECT_EQ(stick->source(), OnScreenJoystick::Source::Script);
}

TEST_F(OnScreenJoystickTest, AFixedPadFollowsATouchThatLandsOnItUntilItLifts) {
  stick->floating = false;
  Step();
  EXPECT_EQ(stick->value(), Vec2(0.0f));
  Finger(3, Vec2(250, 150));  // half a radius to the right of the pad's centre
  Step();
  EXPECT_FLOAT_EQ(stick->horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(stick->vertical(), 0.0f);
  Finger(3, Vec2(200, 400));  // dragged far up: full deflection, no more
  Step();
  EXPECT_FLOAT_EQ(stick->vertical(), 1.0f);
  EXPECT_FLOAT_EQ(stick->horizontal(), 0.0f);
  Lift();
  Step();
  EXPECT_EQ(stick->value(), Vec2(0.0f));
  EXPECT_EQ(stick->fingerId(), -1);
}

TEST_F(OnScreenJoystickTest, AFixedPadIgnoresTouchesThatLandOutsideIt) {
  stick->floating = false;
  Finger(1, Vec2(400, 800));
  Step();
  // Dragged onto the pad later: still not its finger.
  Finger(1, Vec2(220, 150));
  Step();
  EXPECT_EQ(stick->value(), Vec2(0.0f));
}

TEST_F(OnScreenJoystickTest, AFloatingPadStartsWhereTheFingerLands) {
  Finger(2, Vec2(380, 700));
  Step();
  EXPECT_EQ(stick->value(), Vec2(0.0f));  // the landing point is the centre
  EXPECT_EQ(stick->padCentre(), Vec2(380, 700));
  EXPECT_EQ(stick->source(), OnScreenJoystick::Source::Finger);
  Finger(2, Vec2(330, 700));  // half a radius to the left
  Step();
  EXPECT_FLOAT_EQ(stick->horizontal(), -0.5f);
  Finger(2, Vec2(380, 400));  // far down: full brake
  Step();
  EXPECT_FLOAT_EQ(stick->vertical(), -1.0f);
  Lift();
  Step();
  EXPECT_EQ(stick->value(), Vec2(0.0f));
  // At rest the pad is drawn where it rests.
  EXPECT_EQ(stick->padCentre(), Vec2(200, 150));
}

TEST_F(OnScreenJoystickTest, AFingerOnAButtonIsTheButtonsNotThePads) {
  Canvas* canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
  ElementSpec spec;
  spec.size = Vec2(300, 300);
  Button* pause = UiBuilder::CreateButton(scene(), "btnPause", &canvas->gameObject(), spec);
  int clicks = 0;
  pause->onClick.Add([&clicks] { ++clicks; });
  Step();
  const Vec2 onButton = pause->GetComponent<RectTransform>()->screenCenter();
  Finger(4, onButton);
  Step();
  Finger(4, onButton + Vec2(60, 0));  // a drag on the button does not steer
  Step();
  EXPECT_EQ(stick->fingerId(), -1);
  EXPECT_EQ(stick->value(), Vec2(0.0f));
  Lift();
  Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(OnScreenJoystickTest, TheGamepadAndThenTheKeyboardDriveItWhenNoFingerDoes) {
  world.input().SetKeyHeld(Key::Right, true);
  world.input().SetKeyHeld(Key::S, true);
  StepSeconds(1.0);  // the keyboard axes ease to full
  EXPECT_EQ(stick->value(), Vec2(1.0f, -1.0f));
  EXPECT_EQ(stick->source(), OnScreenJoystick::Source::Keyboard);

  world.input().SetGamepadStick(Vec2(-0.4f, 0.5f));
  Step();
  EXPECT_EQ(stick->value(), Vec2(-0.4f, 0.5f));
  EXPECT_EQ(stick->source(), OnScreenJoystick::Source::Gamepad);

  Finger(1, Vec2(300, 600));
  Step();
  Finger(1, Vec2(300 + 25, 600));
  Step();
  EXPECT_FLOAT_EQ(stick->horizontal(), 0.25f);
  EXPECT_EQ(stick->source(), OnScreenJoystick::Source::Finger);

  world.input().SetScriptedJoystick(Vec2(0.1f, 0.2f));
  Step();
  EXPECT_EQ(stick->value(), Vec2(0.1f, 0.2f));

  world.input().ClearScriptedJoystick();
  Lift();
  world.input().SetGamepadStick(Vec2(0.0f));
  world.input().SetKeyHeld(Key::Right, false);
  world.input().SetKeyHeld(Key::S, false);
  StepSeconds(1.0);
  EXPECT_EQ(stick->value(), Vec2(0.0f));
  EXPECT_EQ(stick->source(), OnScreenJoystick::Source::None);
}

TEST_F(OnScreenJoystickTest, ThePadScalesWithTheScreensWidth) {
  world.screen().SetSize(900, 1950);  // twice the reference screen
  stick->floating = false;
  Step();
  EXPECT_EQ(stick->padCentre(), Vec2(400, 300));
  EXPECT_FLOAT_EQ(stick->padRadius(), 200.0f);
  Finger(1, Vec2(500, 300));  // half of the doubled radius to the right
  Step();
  EXPECT_FLOAT_EQ(stick->horizontal(), 0.5f);
}

}  // namespace
}  // namespace meander::test
