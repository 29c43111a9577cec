// The on-screen joystick: scripted values, touches inside and outside its pad, release.

#include "platform/input/OnScreenJoystick.h"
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
}

TEST_F(OnScreenJoystickTest, FollowsATouchThatLandsOnThePadUntilItLifts) {
  Step();
  EXPECT_EQ(stick->value(), Vec2(0.0f));
  Finger(3, Vec2(250, 150));  // half a radius to the right
  Step();
  EXPECT_FLOAT_EQ(stick->horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(stick->vertical(), 0.0f);
  Finger(3, Vec2(200, 400));  // dragged far up: full deflection, no more
  Step();
  EXPECT_FLOAT_EQ(stick->vertical(), 1.0f);
  EXPECT_FLOAT_EQ(stick->horizontal(), 0.0f);
  world.input().SetTouches({});
  Step();
  EXPECT_EQ(stick->value(), Vec2(0.0f));
  EXPECT_EQ(stick->fingerId(), -1);
}

TEST_F(OnScreenJoystickTest, IgnoresTouchesThatLandOutsideThePad) {
  Finger(1, Vec2(400, 800));
  Step();
  // Dragged onto the pad later: still not its finger.
  Finger(1, Vec2(220, 150));
  Step();
  EXPECT_EQ(stick->value(), Vec2(0.0f));
}

}  // namespace
}  // namespace meander::test
