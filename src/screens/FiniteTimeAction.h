#pragma once
// Base of the timed UI actions (MoveTo, ScaleTo, SequenceActions): a state (idle, animating,
// done), the duration, the choice of the step time (frame time, or the fixed step time, which
// ignores the time scale), and a completion notification shared by every action of every kind.
//
// The engine runs the concrete class's on-start and per-frame steps only; the three actions of
// the game replace both and never call these, so only an action class that keeps the base
// per-frame step raises the class-wide notification.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace meander {

class FiniteTimeAction : public Component {
 public:
  enum class State : int { IDLE = 0, ANIMATING = 1, DONE = 2 };
  /// A completion subscriber: no argument, no result.
  using OnAnimationComplete = Delegate<>;

  /// Seconds the action is meant to take; 0 or less lands on the target at the first step.
  float duration = 0.0f;
  /// Advance by the fixed step time (true) or by the frame time (false).
  bool isFixedDeltaTime = false;
  /// Cleared by the base on-start step; nothing reads it.
  bool m_AnimationDone = false;
  State m_State = State::IDLE;
  /// Subscribers told when an action that keeps the base per-frame step is done. One list for
  /// the whole program, shared by all actions in all scenes; main thread only.
  ///
  /// Global on purpose: it is how a scene's author chains a step after an action of a kind of
  /// their own, placed in the scene and fired from a control there, without a reference to it
  /// (an action class that keeps the base per-frame step raises it when done). The game's own
  /// actions (MoveTo, ScaleTo, SequenceActions) replace that step and never raise it, and nothing
  /// of the game subscribes. A subscriber bound to a component goes quiet once the component is
  /// destroyed, so a scene left without unsubscribing leaves nothing to call.
  static inline Event<> AnimationCompleteDelegate;
  /// Set once this action has raised the class-wide notification.
  bool m_CompletionHandlerFired = false;

  ~FiniteTimeAction() override = 0;

  /// Starts animating and enables the component so that its per-frame step runs.
  virtual void FireAction();
  /// Ends the action where the object is.
  void StopAction();
  bool IsDone() const { return m_State == State::DONE; }

  /// Base on-start step: back to idle, nothing fired yet.
  void Start() override;
  /// Base per-frame step: raises the class-wide notification once the action is done.
  void Update() override;

 protected:
  /// The fixed step time or the frame time, as `isFixedDeltaTime` chooses.
  float StepTime() const;
  /// `current` moved straight toward `target` by at most `step`, landing exactly on the target
  /// when it is within one step.
  static Vec3 StepToward(Vec3 current, Vec3 target, float step);
};

}  // namespace meander
