#pragma once
// The input devices of a window run, in the window system's terms, turned into the engine's
// Input once per frame: the keyboard, the mouse acting as a finger, touch screens, gamepads and
// the window's focus. Knows nothing of any window library: the window backend calls the
// device-side functions as events arrive, then Apply before each frame.
//
//   keyboard   keys held; a key pressed and released between two frames still counts as a tap;
//   mouse      the left button is a finger (down, drag, up); the wheel scrolls;
//   touch      fingers reported in fractions of the window;
//   gamepads   any number, connected and disconnected at any time: the left stick (with a
//              radial dead zone) and the left trigger (a brake: full stick down) drive the
//              joystick, the d-pad acts as the arrow keys, A as space (boost), Start and Back as
//              Escape (pause);
//   text       what the system's text input produced (layouts, dead keys and input methods
//              already applied) and each press of Backspace, in the order they came, for the
//              text field that asked for them (Input::typedText);
//   focus      losing it (or the app going to the background) lifts every key and finger and
//              tells the scene; gaining it tells the scene too.
// Window points are mapped to the game's screen pixels by the current Letterbox, so a finger on
// a bar lands outside the game's screen.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/system/Letterbox.h"

namespace meander {

class World;

enum class GamepadAxis : std::uint8_t {
  LeftX,
  LeftY,
  RightX,
  RightY,
  TriggerLeft,
  TriggerRight,
  Count
};

enum class GamepadButton : std::uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

class DeviceInput {
 public:
  /// Stick deflection (fraction of full) below which a stick counts as at rest.
  static constexpr float kStickDeadZone = 0.2f;
  /// Trigger travel below which a trigger counts as released.
  static constexpr float kTriggerDeadZone = 0.1f;
  /// The finger id the mouse reports as; touch-screen fingers count up from 1.
  static constexpr int kMouseFinger = 0;

  /// `raw` stick values in [-1, 1] (y up) with a radial dead zone: 0 inside `deadZone`, and
  /// rescaled beyond it so that the edge of the dead zone is 0 and full deflection stays 1;
  /// the result's length is at most 1.
  static Vec2 ApplyDeadZone(Vec2 raw, float deadZone = kStickDeadZone);

  /// Where the game's screen lies in the window (call when the window changes size).
  void SetLetterbox(const Letterbox& box) { box_ = box; }
  const Letterbox& letterbox() const { return box_; }

  // Device side, as events arrive.
  void KeyChanged(Key key, bool down);
  /// The left mouse button at `windowPoint` (window units, top-left origin).
  void MouseButton(bool down, Vec2 windowPoint);
  void MouseMoved(Vec2 windowPoint, Vec2 windowDelta);
  void MouseWheel(float amount);
  /// A touch-screen finger (any id the device uses) at `fraction` of the window.
  void FingerDown(std::int64_t deviceFinger, Vec2 fraction);
  void FingerMoved(std::int64_t deviceFinger, Vec2 fraction);
  void FingerUp(std::int64_t deviceFinger, Vec2 fraction);
  void GamepadConnected(int pad);
  void GamepadDisconnected(int pad);
  /// An axis moved: sticks in [-1, 1] with y positive downwards (as pads report it), triggers
  /// in [0, 1].
  void GamepadAxisMoved(int pad, GamepadAxis axis, float value);
  void GamepadButtonChanged(int pad, GamepadButton button, bool down);
  /// Text the system's text input produced (UTF-8).
  void TextTyped(std::string_view utf8);
  /// Backspace went down, or repeats while held.
  void BackspacePressed();
  /// The window gained or lost the focus, or the app came back from or went to the background.
  void FocusChanged(bool hasFocus);

  /// Hands the devices' state to `world` for its next frame: keys, touches, scroll, pointer
  /// motion and the gamepad stick to its Input, a focus change to World::NotifyFocus. Only what
  /// changed since the last call is handed on, so scripted input can play alongside.
  void Apply(World& world);

  /// Pads connected now.
  int gamepadCount() const { return static_cast<int>(pads_.size()); }
  /// The joystick value the pads give now (the most deflected pad wins).
  Vec2 GamepadStick() const;

 private:
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  struct Finger {
    std::int64_t device = 0;
    int id = 0;
    Vec2 position{0.0f};
    bool up = false;        // lifted since the last Apply
    bool reported = false;  // handed to Input at least once
  };
  struct Pad {
    int id = 0;
    std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes{};
    std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> buttons{};
  };

  Finger* FindFinger(std::int64_t device);
  void AddFinger(std::int64_t device, Vec2 screenPoint);
  Pad* FindPad(int pad);
  bool PadHolds(Key key) const;
  void LiftEverything();

  Letterbox box_;
  std::array<bool, kKeys> keys_{};
  std::array<bool, kKeys> tapped_{};  // went down since the last Apply
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;  // scratch handed to Input
  std::vector<Pad> pads_;
  std::array<bool, kKeys> padHeldBefore_{};
  std::array<bool, kKeys> reportedHeld_{};
  bool reportedTouches_ = false;
  Vec2 reportedStick_{0.0f};
  int nextFinger_ = 1;
  float scroll_ = 0.0f;
  Vec2 pointer_{0.0f};
  int pendingFocus_ = -1;
  bool focusLost_ = false;  // lost since the last Apply, even if it came back since
  std::string typed_;       // text with Input::kBackspace for each Backspace, since the last Apply
};

}  // namespace meander
