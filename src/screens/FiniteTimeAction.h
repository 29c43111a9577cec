#pragma once
// Base of the timed UI actions (the game's is MoveTo): a state (idle, animating, done), the
// duration, and the choice of the step time (frame time, or the fixed step time, which ignores
// the time scale). The concrete action brings its own on-start and per-frame steps.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class FiniteTimeAction : public Component {
 public:
  enum class State : int { IDLE = 0, ANIMATING = 1, DONE = 2 };

  /// Seconds the action is meant to take; 0 or less lands on the target at the first step.
  float duration = 0.0f;
  /// Advance by the fixed step time (true) or by the frame time (false).
  bool isFixedDeltaTime = false;
  State m_State = State::IDLE;

  ~FiniteTimeAction() override = 0;

  /// Starts animating and enables the component so that its per-frame step runs.
  virtual void FireAction();
  /// Ends the action where the object is.
  void StopAction();
  bool IsDone() const { return m_State == State::DONE; }

 protected:
  /// The fixed step time or the frame time, as `isFixedDeltaTime` chooses.
  float StepTime() const;
  /// `current` moved straight toward `target` by at most `step`, landing exactly on the target
  /// when it is within one step.
  static Vec3 StepToward(Vec3 current, Vec3 target, float step);
};

}  // namespace meander
