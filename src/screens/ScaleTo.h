#pragma once
// Scales its object's local scale to `scaleTarget`. The speed is worked out once, at the on-start
// step; each step moves the scale straight toward the target by the largest of the speed's
// components times the step time (so a target that keeps x still finishes, and a change of all
// three axes takes about 1.73 times the duration, as a diagonal move does). Done, the component
// disables itself.

#include "platform/core/Math.h"
#include "screens/FiniteTimeAction.h"

namespace meander {

class ScaleTo : public FiniteTimeAction {
 public:
  Vec3 scaleTarget{0.0f};
  /// Change per second, computed by the on-start step.
  Vec3 scaleSpeed{0.0f};

  void Start() override;
  void Update() override;

 private:
  bool landAtOnce_ = false;
};

}  // namespace meander
