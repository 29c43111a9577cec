#include "platform/input/DeviceInput.h"

#include <algorithm>
#include <limits>

#include "platform/core/World.h"

namespace meander {

namespace {
// The mouse is one more finger, told apart from touch-screen fingers by a device id no touch
// device uses.
constexpr std::int64_t kMouseDevice = std::numeric_limits<std::int64_t>::min();
// "Mouse X" / "Mouse Y" are pointer movement in tenths of a screen pixel, as players' mouse
// sensitivity settings expect small numbers.
constexpr float kPointerScale = 0.1f;

std::size_t K(Key k) {
  return static_cast<std::size_t>(k);
}
std::size_t A(GamepadAxis a) {
  return static_cast<std::size_t>(a);
}
std::size_t B(GamepadButton b) {
  return static_cast<std::size_t>(b);
}
}  // namespace

Vec2 DeviceInput::ApplyDeadZone(Vec2 raw, float deadZone) {
  const float len = glm::length(raw);
  deadZone = std::clamp(deadZone, 0.0f, 0.99f);
  if (len <= deadZone) return Vec2(0.0f);
  const float scaled = (std::min(len, 1.0f) - deadZone) / (1.0f - deadZone);
  return raw / len * scaled;
}

void DeviceInput::KeyChanged(Key key, bool down) {
  if (key == Key::Count) return;
  if (down && !keys_[K(key)]) tapped_[K(key)] = true;
  keys_[K(key)] = down;
}

DeviceInput::Finger* DeviceInput::FindFinger(std::int64_t device) {
  for (Finger& f : fingers_) {
    if (f.device == device && !f.up) return &f;
  }
  return nullptr;
}

void DeviceInput::MouseButton(bool down, Vec2 windowPoint) {
  const Vec2 at = box_.WindowToScreen(windowPoint);
  if (down) {
    if (!FindFinger(kMouseDevice)) AddFinger(kMouseDevice, at);
  } else if (Finger* f = FindFinger(kMouseDevice)) {
    f->position = at;
    f->up = true;
  }
}

void DeviceInput::MouseMoved(Vec2 windowPoint, Vec2 windowDelta) {
  const Vec2 ratio = box_.pixelRatio();
  // Screen y grows upwards, window y downwards.
  pointer_ += Vec2(windowDelta.x * ratio.x, -windowDelta.y * ratio.y);
  if (Finger* f = FindFinger(kMouseDevice)) f->position = box_.WindowToScreen(windowPoint);
}

void DeviceInput::MouseWheel(float amount) {
  scroll_ += amount;
}

void DeviceInput::AddFinger(std::int64_t device, Vec2 at) {
  if (!box_.OnScreen(at)) return;  // a finger that lands on a bar is nobody's
  Finger f;
  f.device = device;
  if (device == kMouseDevice) {
    f.id = kMouseFinger;
  } else {
    f.id = nextFinger_;
    nextFinger_ = nextFinger_ >= 1000000 ? 1 : nextFinger_ + 1;
  }
  f.position = at;
  fingers_.push_back(f);
}

void DeviceInput::FingerDown(std::int64_t deviceFinger, Vec2 fraction) {
  if (!FindFinger(deviceFinger)) AddFinger(deviceFinger, box_.NormalizedToScreen(fraction));
}

void DeviceInput::FingerMoved(std::int64_t deviceFinger, Vec2 fraction) {
  if (Finger* f = FindFinger(deviceFinger)) f->position = box_.NormalizedToScreen(fraction);
}

void DeviceInput::FingerUp(std::int64_t deviceFinger, Vec2 fraction) {
  if (Finger* f = FindFinger(deviceFinger)) {
    f->position = box_.NormalizedToScreen(fraction);
    f->up = true;
  }
}

DeviceInput::Pad* DeviceInput::FindPad(int pad) {
  for (Pad& p : pads_) {
    if (p.id == pad) return &p;
  }
  return nullptr;
}

void DeviceInput::GamepadConnected(int pad) {
  if (FindPad(pad)) return;
  Pad p;
  p.id = pad;
  pads_.push_back(p);
}

void DeviceInput::GamepadDisconnected(int pad) {
  std::erase_if(pads_, [pad](const Pad& p) { return p.id == pad; });
}

void DeviceInput::GamepadAxisMoved(int pad, GamepadAxis axis, float value) {
  if (axis == GamepadAxis::Count) return;
  Pad* p = FindPad(pad);
  if (!p) {
    GamepadConnected(pad);
    p = FindPad(pad);
  }
  p->axes[A(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void DeviceInput::GamepadButtonChanged(int pad, GamepadButton button, bool down) {
  if (button == GamepadButton::Count) return;
  Pad* p = FindPad(pad);
  if (!p) {
    GamepadConnected(pad);
    p = FindPad(pad);
  }
  p->buttons[B(button)] = down;
  if (!down) return;
  // A press and release between two frames still counts, as for keys.
  for (std::size_t k = 0; k < kKeys; ++k) {
    if (PadHolds(static_cast<Key>(k)) && !padHeldBefore_[k]) tapped_[k] = true;
  }
}

bool DeviceInput::PadHolds(Key key) const {
  auto any = [this](GamepadButton b) {
    return std::any_of(pads_.begin(), pads_.end(), [b](const Pad& p) { return p.buttons[B(b)]; });
  };
  switch (key) {
    case Key::Space:
      return any(GamepadButton::A);
    case Key::Escape:
      return any(GamepadButton::Start) || any(GamepadButton::Back);
    case Key::Up:
      return any(GamepadButton::DpadUp);
    case Key::Down:
      return any(GamepadButton::DpadDown);
    case Key::Left:
      return any(GamepadButton::DpadLeft);
    case Key::Right:
      return any(GamepadButton::DpadRight);
    default:
      return false;
  }
}

Vec2 DeviceInput::GamepadStick() const {
  Vec2 best(0.0f);
  for (const Pad& p : pads_) {
    Vec2 s = ApplyDeadZone(Vec2(p.axes[A(GamepadAxis::LeftX)], -p.axes[A(GamepadAxis::LeftY)]));
    const float trigger = p.axes[A(GamepadAxis::TriggerLeft)];
    if (trigger > kTriggerDeadZone) {
      const float brake = (trigger - kTriggerDeadZone) / (1.0f - kTriggerDeadZone);
      s.y = std::min(s.y, -brake);
    }
    if (glm::length(s) > glm::length(best)) best = s;
  }
  return best;
}

void DeviceInput::LiftEverything() {
  keys_.fill(false);
  tapped_.fill(false);
  for (Finger& f : fingers_)
    f.up = true;
  for (Pad& p : pads_) {
    p.axes.fill(0.0f);
    p.buttons.fill(false);
  }
}

void DeviceInput::TextTyped(std::string_view utf8) {
  // Control characters are dropped here, so a backspace in the text is always a key press.
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20u && u != 0x7Fu) typed_.push_back(c);
  }
}

void DeviceInput::BackspacePressed() {
  typed_.push_back(Input::kBackspace);
}

void DeviceInput::FocusChanged(bool hasFocus) {
  if (!hasFocus) {
    LiftEverything();
    focusLost_ = true;
  }
  pendingFocus_ = hasFocus ? 1 : 0;
}

void DeviceInput::Apply(World& world) {
  Input& input = world.input();
  // Only changes are reported, so scripted input played into a window run keeps its keys and
  // touches between the devices' changes.
  for (std::size_t k = 0; k < kKeys; ++k) {
    const Key key = static_cast<Key>(k);
    const bool padHeld = PadHolds(key);
    const bool held = keys_[k] || padHeld;
    if (held != reportedHeld_[k]) input.SetKeyHeld(key, held);
    reportedHeld_[k] = held;
    if (tapped_[k] && !held) input.TapKey(key);
    padHeldBefore_[k] = padHeld;
  }
  tapped_.fill(false);

  touches_.clear();
  for (Finger& f : fingers_) {
    // A finger lifted after it was reported is simply no longer reported: Input ends it. One
    // that went down and up between two frames is reported once, so the tap is not lost.
    if (f.up && f.reported) continue;
    touches_.push_back(Touch{f.id, f.position, Vec2(0.0f), TouchPhase::Moved});
    f.reported = true;
  }
  std::erase_if(fingers_, [](const Finger& f) { return f.up && f.reported; });
  if (!touches_.empty() || reportedTouches_) input.SetTouches(touches_);
  reportedTouches_ = !touches_.empty();

  if (scroll_ != 0.0f) input.AddScroll(scroll_);
  if (pointer_.x != 0.0f || pointer_.y != 0.0f) input.AddPointerMotion(pointer_ * kPointerScale);
  scroll_ = 0.0f;
  pointer_ = Vec2(0.0f);
  const Vec2 stick = GamepadStick();
  if (stick != reportedStick_) input.SetGamepadStick(stick);
  reportedStick_ = stick;

  // Text and backspaces keep their order: "ab", Backspace, "c" is "ac".
  std::string_view typed = typed_;
  while (!typed.empty()) {
    const std::size_t b = typed.find(Input::kBackspace);
    input.AddTypedText(typed.substr(0, b));
    if (b == std::string_view::npos) break;
    input.AddBackspace();
    typed.remove_prefix(b + 1);
  }
  typed_.clear();

  // A loss and a gain between two frames (a browser runs no frames for a hidden tab, and
  // delivers both when it comes back) still tell the loss: the stage must be paused.
  if (focusLost_) world.NotifyFocus(false);
  if (pendingFocus_ == 1) world.NotifyFocus(true);
  focusLost_ = false;
  pendingFocus_ = -1;
}

}  // namespace meander
