#include "platform/input/OnScreenJoystick.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/time/Time.h"

namespace meander {

Vec2 OnScreenJoystick::value() const {
  Refresh();
  return value_;
}

void OnScreenJoystick::Refresh() const {
  // Readers may run before or after this component in a frame; the value is worked out once
  // per frame, on the first read.
  auto frame = static_cast<long>(Time::frameCount());
  if (frame == frame_) return;
  frame_ = frame;
  const Input& input = world().input();
  if (input.hasScriptedJoystick()) {
    Vec2 v = input.scriptedJoystick();
    value_ = {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)};
    finger_ = -1;
    return;
  }
  const float r = std::max(radius, 1.0f);
  const Touch* held = nullptr;
  for (const Touch& t : input.touches()) {
    if (finger_ >= 0 && t.fingerId == finger_) {
      held = &t;
      break;
    }
    if (finger_ < 0 && t.phase == TouchPhase::Began && glm::distance(t.position, centre) <= r) {
      held = &t;
      finger_ = t.fingerId;
      break;
    }
  }
  if (!held || held->phase == TouchPhase::Ended || held->phase == TouchPhase::Canceled) {
    finger_ = -1;
    value_ = Vec2(0.0f);
    return;
  }
  Vec2 offset = (held->position - centre) / r;
  float len = glm::length(offset);
  if (len > 1.0f) offset /= len;
  value_ = offset;
}

}  // namespace meander
