#pragma once
// Moves its object to `destination`: a screen element by its anchored position (x and y), any
// other object by its world position. The speed is worked out once, at the on-start step, from
// where the object is then; each step moves straight toward the destination by the largest of
// the speed's components times the step time, so a move along two axes takes longer than
// `duration`. Done, it stays enabled and idle.

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "screens/FiniteTimeAction.h"

namespace meander {

class MoveTo : public FiniteTimeAction {
 public:
  Vec3 destination{0.0f};
  /// Change per second, computed by the on-start step.
  Vec3 speed{0.0f};
  /// True when the object has no UI rectangle.
  bool m_IsGameObject = false;
  Handle<RectTransform> uiRect;

  void Start() override;
  void Update() override;

 private:
  float StepLength() const;
  bool landAtOnce_ = false;
};

}  // namespace meander
