#pragma once
// Input for one frame: keys (held, went down, went up), the keyboard axes "Horizontal" and
// "Vertical" (eased toward their target as a keyboard axis is), the pointer axes, touches, the
// gamepad stick, and the text typed for a text field.
// Devices and scripts report changes at any time; BeginFrame turns them into this frame's state.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace meander {

enum class Key : std::uint8_t {
  Escape,
  Space,
  Return,
  Left,
  Right,
  Up,
  Down,
  A,
  D,
  W,
  S,
  E,
  H,
  P,
  F1,
  Count
};

/// The key named `name` ("escape", "space", "left", "a", ...); false when unknown.
bool KeyFromName(std::string_view name, Key& out);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};       // screen pixels, origin bottom-left
  Vec2 deltaPosition{0.0f};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  /// Units per second at which a keyboard axis moves toward its target and falls back to 0.
  static constexpr float kAxisSensitivity = 3.0f;
  static constexpr float kAxisGravity = 3.0f;

  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }
  /// "Horizontal", "Vertical" (keyboard, eased), "Mouse X", "Mouse Y" (pointer movement this
  /// frame), "Mouse ScrollWheel" (wheel this frame); 0 for any other name.
  float GetAxis(std::string_view name) const;

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
  const std::vector<Touch>& touches() const { return touches_; }

  // Device and script side; take effect at the next BeginFrame.
  void SetKeyHeld(Key k, bool held) { pendingHeld_[Index(k)] = held; }
  /// A press and release within one frame (a scripted key tap).
  void TapKey(Key k) { pendingTap_[Index(k)] = true; }
  void AddScroll(float amount) { pendingScroll_ += amount; }
  void AddPointerMotion(Vec2 delta) { pendingPointer_ += delta; }
  /// Replaces the touches reported for the next frame.
  void SetTouches(const std::vector<Touch>& touches) { pendingTouches_ = touches; }
  /// Clears every held key, touch and the gamepad stick (focus lost).
  void ReleaseAll();
  /// The gamepad stick's value from now on, dead zone applied, each axis in [-1, 1]; zero when
  /// no pad is connected or the stick is at rest.
  void SetGamepadStick(Vec2 value) { pendingGamepad_ = value; }
  /// The gamepad stick this frame.
  Vec2 gamepadStick() const { return gamepad_; }

  // Scripted and autopilot input.
  /// The value the on-screen joystick reports while set (a script or the autopilot drives it).
  void SetScriptedJoystick(Vec2 value) {
    scriptedJoystick_ = value;
    hasScriptedJoystick_ = true;
  }
  void ClearScriptedJoystick() { hasScriptedJoystick_ = false; }
  bool hasScriptedJoystick() const { return hasScriptedJoystick_; }
  Vec2 scriptedJoystick() const { return scriptedJoystick_; }
  /// A tap on the screen element named `name`, delivered by the screen layer this frame.
  void RequestTap(std::string name) { pendingTapNames_.push_back(std::move(name)); }
  /// The element names tapped this frame.
  const std::vector<std::string>& tappedNames() const { return tapNames_; }

  // Text entry.
  /// Text typed since the last frame as UTF-8, in the order it was typed; each '\b' in it is
  /// one press of Backspace. Empty in most frames.
  std::string_view typedText() const { return typed_; }
  /// Typed text (UTF-8) for the next frame; control characters are dropped.
  void AddTypedText(std::string_view utf8);
  /// One press of Backspace for the next frame (a held key's repeats are presses too).
  void AddBackspace() { pendingTyped_.push_back(kBackspace); }
  /// A text field is taking typed text this frame, so the platform should deliver it (start
  /// the system's text input, show a keyboard). Asked for anew every frame.
  void RequestTextEntry() { textEntryWanted_ = true; }
  /// True when something asked for typed text since this frame began.
  bool textEntryWanted() const { return textEntryWanted_; }
  static constexpr char kBackspace = '\b';

  /// Engine side: makes the reported changes this frame's state; `realDt` eases the axes.
  void BeginFrame(float realDt);

 private:
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  static float Ease(float current, float target, float dt);

  std::array<bool, kKeys> held_{};
  std::array<bool, kKeys> down_{};
  std::array<bool, kKeys> up_{};
  std::array<bool, kKeys> pendingHeld_{};
  std::array<bool, kKeys> pendingTap_{};
  float horizontal_ = 0.0f;
  float vertical_ = 0.0f;
  float scroll_ = 0.0f;
  float pendingScroll_ = 0.0f;
  Vec2 pointer_{0.0f};
  Vec2 pendingPointer_{0.0f};
  Vec2 gamepad_{0.0f};
  Vec2 pendingGamepad_{0.0f};
  std::vector<Touch> touches_;
  std::vector<Touch> pendingTouches_;
  std::vector<Touch> scratch_;
  Vec2 scriptedJoystick_{0.0f};
  bool hasScriptedJoystick_ = false;
  std::vector<std::string> pendingTapNames_;
  std::vector<std::string> tapNames_;
  std::string typed_;
  std::string pendingTyped_;
  bool textEntryWanted_ = false;
};

}  // namespace meander
