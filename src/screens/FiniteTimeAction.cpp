#include "screens/FiniteTimeAction.h"

#include <algorithm>
#include <cmath>

#include "platform/time/Time.h"

namespace meander {

FiniteTimeAction::~FiniteTimeAction() = default;

void FiniteTimeAction::FireAction() {
  m_State = State::ANIMATING;
  SetEnabled(true);
}

void FiniteTimeAction::StopAction() {
  m_State = State::DONE;
}

void FiniteTimeAction::Start() {
  m_AnimationDone = false;
  m_CompletionHandlerFired = false;
  m_State = State::IDLE;
}

void FiniteTimeAction::Update() {
  if (!m_CompletionHandlerFired && m_State == State::DONE) {
    AnimationCompleteDelegate.Invoke();
    m_CompletionHandlerFired = true;
  }
}

Vec3 FiniteTimeAction::StepToward(Vec3 current, Vec3 target, float step) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  // "Within one step" allows for the rounding of float positions: a move of 540 pixels in
  // 15 steps of 36 must not come up 0.00006 short and need a 16th step. The allowance is a
  // hundred-thousandth of the coordinates, far below a pixel.
  float magnitude = std::max({1.0f, std::abs(current.x), std::abs(current.y), std::abs(current.z),
                              std::abs(target.x), std::abs(target.y), std::abs(target.z)});
  if (dist <= step + 1e-5f * magnitude) return target;
  return current + d / dist * step;
}

float FiniteTimeAction::StepTime() const {
  return isFixedDeltaTime ? Time::fixedDeltaTime() : Time::deltaTime();
}

}  // namespace meander
