// The devices of a window run as the game sees them: keys and gamepad buttons, the gamepad's
// stick through its dead zone, the mouse as a finger on a letterboxed screen, and focus.

#include <vector>

#include "platform/input/DeviceInput.h"
#include "platform/input/OnScreenJoystick.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class DeviceInputTest : public WorldTest {
 protected:
  DeviceInputTest() {
    // A window wider than the widest portrait shape (3:4): bars left and right.
    devices.SetLetterbox(Letterbox(1750, 1000, 1750, 1000));
    world.screen().SetSize(750, 1000);
  }
  /// Hands the devices to the world and runs one frame.
  void Frame() {
    devices.Apply(world);
    Step();
  }
  DeviceInput devices;
};

TEST(DeviceInputDeadZoneTest, TheStickIsAtRestInsideItsDeadZoneAndReachesFullOutside) {
  struct Case {
    Vec2 raw;
    Vec2 expected;
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, {0.0f, 0.0f}},         {{0.15f, 0.0f}, {0.0f, 0.0f}},
      {{0.0f, -0.2f}, {0.0f, 0.0f}},        {{0.6f, 0.0f}, {0.5f, 0.0f}},
      {{-0.6f, 0.0f}, {-0.5f, 0.0f}},       {{0.0f, 1.0f}, {0.0f, 1.0f}},
      {{0.12f, 0.16f}, {0.0f, 0.0f}},        // length 0.2: still at rest
      {{1.0f, 1.0f}, {0.70711f, 0.70711f}},  // a corner is full deflection, not more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "raw " << c.raw.x << ", " << c.raw.y);
    const Vec2 v = DeviceInput::ApplyDeadZone(c.raw);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
  }
}

TEST_F(DeviceInputTest, KeysAreHeldAndAPressBetweenTwoFramesStillCounts) {
  devices.KeyChanged(Key::Left, true);
  Frame();
  EXPECT_TRUE(world.input().GetKey(Key::Left));
  EXPECT_TRUE(world.input().GetKeyDown(Key::Left));
  Frame();
  EXPECT_TRUE(world.input().GetKey(Key::Left));
  EXPECT_FALSE(world.input().GetKeyDown(Key::Left));
  EXPECT_LT(world.input().GetAxis("Horizontal"), 0.0f);
  devices.KeyChanged(Key::Left, false);
  // Escape pressed and released before the next frame: the pause still sees it.
  devices.KeyChanged(Key::Escape, true);
  devices.KeyChanged(Key::Escape, false);
  Frame();
  EXPECT_FALSE(world.input().GetKey(Key::Left));
  EXPECT_TRUE(world.input().GetKeyDown(Key::Escape));
  Frame();
  EXPECT_FALSE(world.input().GetKeyDown(Key::Escape));
}

TEST_F(DeviceInputTest, GamepadButtonsActAsTheGamesKeys) {
  struct Case {
    GamepadButton button;
    Key key;
  };
  const Case cases[] = {
      {GamepadButton::A, Key::Space},         {GamepadButton::Start, Key::Escape},
      {GamepadButton::Back, Key::Escape},     {GamepadButton::DpadLeft, Key::Left},
      {GamepadButton::DpadRight, Key::Right}, {GamepadButton::DpadUp, Key::Up},
      {GamepadButton::DpadDown, Key::Down}};
  devices.GamepadConnected(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    devices.GamepadButtonChanged(7, c.button, true);
    Frame();
    EXPECT_TRUE(world.input().GetKeyDown(c.key));
    EXPECT_TRUE(world.input().GetKey(c.key));
    devices.GamepadButtonChanged(7, c.button, false);
    Frame();
    EXPECT_FALSE(world.input().GetKey(c.key));
    // A quick press between two frames.
    devices.GamepadButtonChanged(7, c.button, true);
    devices.GamepadButtonChanged(7, c.button, false);
    Frame();
    EXPECT_TRUE(world.input().GetKeyDown(c.key));
    Frame();  // the quick press held the key for that one frame
  }
}

TEST_F(DeviceInputTest, TheStickAndTheLeftTriggerDriveTheJoystick) {
  auto* stick = scene().CreateObject("Joystick")->AddComponent<OnScreenJoystick>();
  devices.GamepadConnected(1);
  devices.GamepadAxisMoved(1, GamepadAxis::LeftX, 0.6f);
  devices.GamepadAxisMoved(1, GamepadAxis::LeftY, 0.1f);  // y: down is positive on a pad
  Frame();
  EXPECT_NEAR(stick->horizontal(), 0.5f, 0.02f);
  EXPECT_NEAR(stick->vertical(), -0.06f, 0.03f);
  EXPECT_EQ(stick->source(), OnScreenJoystick::Source::Gamepad);
  devices.GamepadAxisMoved(1, GamepadAxis::LeftY, -1.0f);  // pushed up: speed up
  devices.GamepadAxisMoved(1, GamepadAxis::LeftX, 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(stick->vertical(), 1.0f);
  // The trigger brakes, whatever the stick says.
  devices.GamepadAxisMoved(1, GamepadAxis::TriggerLeft, 1.0f);
  Frame();
  EXPECT_FLOAT_EQ(stick->vertical(), -1.0f);
  devices.GamepadAxisMoved(1, GamepadAxis::TriggerLeft, 0.05f);  // resting on it: nothing
  devices.GamepadAxisMoved(1, GamepadAxis::LeftY, 0.0f);
  Frame();
  EXPECT_EQ(stick->value(), Vec2(0.0f));
  // Of two pads the one pushed further wins; unplugged, it counts no more.
  devices.GamepadAxisMoved(2, GamepadAxis::LeftX, -0.9f);
  devices.GamepadAxisMoved(1, GamepadAxis::LeftX, 0.5f);
  Frame();
  EXPECT_LT(stick->horizontal(), -0.8f);
  EXPECT_EQ(devices.gamepadCount(), 2);
  devices.GamepadDisconnected(2);
  Frame();
  EXPECT_NEAR(stick->horizontal(), 0.375f, 0.01f);
  devices.GamepadDisconnected(1);
  Frame();
  EXPECT_EQ(stick->value(), Vec2(0.0f));
}

TEST_F(DeviceInputTest, TheMouseIsAFingerOnTheGamesScreenNotOnTheBars) {
  // The game's screen is the middle 750 of the 1750-wide window: window x 500 is its left edge.
  devices.MouseButton(true, Vec2(600, 900));
  Frame();
  ASSERT_EQ(world.input().touchCount(), 1);
  EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(world.input().GetTouch(0).position, Vec2(100, 100));  // y up from the bottom
  devices.MouseMoved(Vec2(620, 890), Vec2(20, -10));
  Frame();
  EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(world.input().GetTouch(0).position, Vec2(120, 110));
  EXPECT_FLOAT_EQ(world.input().GetAxis("Mouse X"), 2.0f);
  devices.MouseButton(false, Vec2(620, 890));
  Frame();
  ASSERT_EQ(world.input().touchCount(), 1);
  EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(world.input().touchCount(), 0);
  // A click on a bar is nobody's.
  devices.MouseButton(true, Vec2(100, 500));
  Frame();
  EXPECT_EQ(world.input().touchCount(), 0);
  devices.MouseButton(false, Vec2(100, 500));
  // A click quicker than a frame is still a touch that begins and then ends.
  devices.MouseButton(true, Vec2(875, 500));
  devices.MouseButton(false, Vec2(875, 500));
  Frame();
  ASSERT_EQ(world.input().touchCount(), 1);
  EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(world.input().touchCount(), 1);
  EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(DeviceInputTest, TouchFingersAreReportedInFractionsOfTheWindow) {
  devices.FingerDown(555, Vec2(0.5f, 0.5f));
  devices.FingerDown(556, Vec2(0.3f, 0.9f));
  Frame();
  ASSERT_EQ(world.input().touchCount(), 2);
  EXPECT_EQ(world.input().GetTouch(0).position, Vec2(375.0f, 500.0f));
  EXPECT_NE(world.input().GetTouch(0).fingerId, world.input().GetTouch(1).fingerId);
  devices.FingerUp(555, Vec2(0.5f, 0.5f));
  Frame();
  int ended = 0;
  for (const Touch& t : world.input().touches())
    ended += t.phase == TouchPhase::Ended ? 1 : 0;
  EXPECT_EQ(ended, 1);
}

TEST_F(DeviceInputTest, ScriptedKeysAndTouchesHoldWhileTheDevicesAreIdle) {
  // A script (or the autopilot) presses a key and puts a finger down in a window run.
  world.input().SetKeyHeld(Key::Left, true);
  world.input().SetTouches({Touch{9, Vec2(100, 100), Vec2(0.0f), TouchPhase::Began}});
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_TRUE(world.input().GetKey(Key::Left));
  ASSERT_EQ(world.input().touchCount(), 1);
  EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Stationary);
  // A device's own change still comes through.
  devices.KeyChanged(Key::Left, true);
  Frame();
  devices.KeyChanged(Key::Left, false);
  Frame();
  EXPECT_FALSE(world.input().GetKey(Key::Left));
}

class FocusListener : public Component {
 public:
  void OnApplicationFocus(bool hasFocus) override { heard.push_back(hasFocus); }
  std::vector<bool> heard;
};

TEST_F(DeviceInputTest, LosingTheFocusTellsTheSceneAndLetsGoOfEverything) {
  auto* listener = scene().CreateObject("Listener")->AddComponent<FocusListener>();
  devices.KeyChanged(Key::Up, true);
  devices.MouseButton(true, Vec2(875, 500));
  devices.GamepadAxisMoved(3, GamepadAxis::LeftX, 1.0f);
  Frame();
  ASSERT_TRUE(world.input().GetKey(Key::Up));
  ASSERT_EQ(world.input().touchCount(), 1);

  devices.FocusChanged(false);
  Frame();
  EXPECT_EQ(listener->heard, std::vector<bool>{false});
  EXPECT_FALSE(world.input().GetKey(Key::Up));
  EXPECT_EQ(world.input().gamepadStick(), Vec2(0.0f));
  ASSERT_EQ(world.input().touchCount(), 1);
  EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(listener->heard.size(), 1u);  // told once

  devices.FocusChanged(true);
  Frame();
  EXPECT_EQ(listener->heard, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace meander::test
