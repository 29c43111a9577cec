#include "screens/FiniteTimeAction.h"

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

float FiniteTimeAction::StepTime() const {
  return isFixedDeltaTime ? Time::fixedDeltaTime() : Time::deltaTime();
}

}  // namespace meander
