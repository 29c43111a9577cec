#include "platform/input/OnScreenJoystick.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/time/Time.h"
#include "platform/ui/UiLayer.h"

namespace meander {

namespace {
Vec2 Clamped(Vec2 v) {
  return {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)};
}
}  // namespace

Vec2 OnScreenJoystick::value() const {
  Refresh();
  return value_;
}

OnScreenJoystick::Source OnScreenJoystick::source() const {
  Refresh();
  return source_;
}

float OnScreenJoystick::ScreenScale() const {
  // As the 3D view is fitted (Camera): the reference screen as large as fits into the safe
  // area, so the pad keeps its place below the car on every shape.
  const ScreenRect safe = world().screen().safeArea();
  return std::max(std::min(safe.width / static_cast<float>(Screen::kDefaultWidth),
                           safe.height / static_cast<float>(Screen::kDefaultHeight)),
                  1e-3f);
}

Vec2 OnScreenJoystick::RestCentre() const {
  const ScreenRect safe = world().screen().safeArea();
  const float k = ScreenScale();
  // Centred across the safe area as the view is; up from its bottom edge.
  return {safe.x + safe.width * 0.5f +
              (centre.x - static_cast<float>(Screen::kDefaultWidth) * 0.5f) * k,
          safe.y + centre.y * k};
}

Vec2 OnScreenJoystick::padCentre() const {
  Refresh();
  return finger_ >= 0 ? landing_ : RestCentre();
}

float OnScreenJoystick::padRadius() const {
  return std::max(radius, 1.0f) * ScreenScale();
}

void OnScreenJoystick::Refresh() const {
  // Readers may run before or after this component in a frame; the value is worked out once
  // per frame, on the first read.
  auto frame = static_cast<long>(Time::frameCount());
  if (frame == frame_) return;
  frame_ = frame;
  const Input& input = world().input();
  if (input.hasScriptedJoystick()) {
    value_ = Clamped(input.scriptedJoystick());
    finger_ = -1;
    source_ = Source::Script;
    return;
  }
  const float r = padRadius();
  const Vec2 rest = RestCentre();
  const Touch* held = nullptr;
  for (const Touch& t : input.touches()) {
    if (finger_ >= 0 && t.fingerId == finger_) {
      held = &t;
      break;
    }
    if (finger_ >= 0 || t.phase != TouchPhase::Began) continue;
    bool takes = false;
    if (floating) {
      // The pad lies under every screen element: a finger on a button is the button's.
      UiLayer* layer = scene().FindSystem<UiLayer>();
      takes = !layer || layer->Raycast(t.position) == nullptr;
    } else {
      takes = glm::distance(t.position, rest) <= r;
    }
    if (takes) {
      held = &t;
      finger_ = t.fingerId;
      landing_ = floating ? t.position : rest;
      break;
    }
  }
  if (held && held->phase != TouchPhase::Ended && held->phase != TouchPhase::Canceled) {
    Vec2 offset = (held->position - landing_) / r;
    float len = glm::length(offset);
    if (len > 1.0f) offset /= len;
    value_ = offset;
    source_ = Source::Finger;
    return;
  }
  finger_ = -1;
  const Vec2 pad = input.gamepadStick();
  if (pad.x != 0.0f || pad.y != 0.0f) {
    value_ = Clamped(pad);
    source_ = Source::Gamepad;
    return;
  }
  const Vec2 keys(input.GetAxis("Horizontal"), input.GetAxis("Vertical"));
  value_ = Clamped(keys);
  source_ = (keys.x != 0.0f || keys.y != 0.0f) ? Source::Keyboard : Source::None;
}

}  // namespace meander
