/*
 * Start turns the gap between the current scale and the target into a speed, and Update steps the
 * scale by it until the target is reached.
 */
#include "screens/ScaleTo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"

namespace meander {

void ScaleTo::Start() {
  landAtOnce_ = duration <= 0.0f;
  scaleSpeed = landAtOnce_ ? Vec3(0.0f) : (scaleTarget - transform().localScale()) / duration;
}

void ScaleTo::Update() {
  if (m_State != State::ANIMATING) return;
  float t = StepTime();
  float step = landAtOnce_ ? std::numeric_limits<float>::infinity()
                           : std::max({std::abs(scaleSpeed.x * t), std::abs(scaleSpeed.y * t),
                                       std::abs(scaleSpeed.z * t)});
  Vec3 next = StepToward(transform().localScale(), scaleTarget, step);
  transform().SetLocalScale(next);
  if (math::SamePoint(next, scaleTarget)) {
    m_State = State::DONE;
    // Ends the per-frame updates; FireAction enables the component again.
    SetEnabled(false);
  }
}

}  // namespace meander
