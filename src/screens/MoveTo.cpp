/*
 * Start chooses between the rectangle and the transform and fixes the speed; Update then steps the
 * chosen one while the action is animating. Destination and duration have to be set before Start,
 * because the speed is not worked out again.
 */
#include "screens/MoveTo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"

namespace meander {

void MoveTo::Start() {
  Vec3 current;
  if (auto* rect = GetComponent<RectTransform>()) {
    uiRect = rect;
    m_IsGameObject = false;
    current = rect->anchoredPosition3D();
  } else {
    m_IsGameObject = true;
    current = transform().position();
  }
  landAtOnce_ = duration <= 0.0f;
  speed = landAtOnce_ ? Vec3(0.0f) : (destination - current) / duration;
}

float MoveTo::StepLength() const {
  // An infinite step makes StepToward return the target itself.
  if (landAtOnce_) return std::numeric_limits<float>::infinity();
  float t = StepTime();
  // A move of (300, 400, 0) in 1 s steps at 400 per second along a path of 500, so it lands after
  // 1.25 s.
  return std::max({std::abs(speed.x * t), std::abs(speed.y * t), std::abs(speed.z * t)});
}

void MoveTo::Update() {
  if (m_State != State::ANIMATING) return;
  float step = StepLength();
  if (m_IsGameObject) {
    Vec3 next = StepToward(transform().position(), destination, step);
    transform().SetPosition(next);
    // The point written, not the one read back: a parent chain's rounding must not keep an
    // element that landed from counting as there.
    if (math::SamePoint(next, destination)) m_State = State::DONE;
    return;
  }
  RectTransform* rect = uiRect.get();
  if (!rect) return;
  Vec2 a = rect->anchoredPosition();
  Vec3 next = StepToward(Vec3(a.x, a.y, 0.0f), destination, step);
  rect->SetAnchoredPosition(Vec2(next.x, next.y));
  if (math::SamePoint(Vec3(next.x, next.y, 0.0f), Vec3(destination.x, destination.y, 0.0f))) {
    m_State = State::DONE;
  }
}

}  // namespace meander
