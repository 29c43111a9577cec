#pragma once
// A wheel that came off a car (FLYING_WHEEL) rolls on by itself. Nothing holds it up beside the
// road, so once it has run off the road's side it comes to rest there: it stops being moved by
// the physics, slides a little way on and falls onto its side on the verge, instead of sinking
// out of sight under the ground while its shadow slides on.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class LooseWheel : public Component {
 public:
  /// The road's surface spans x from -roadHalfWidth to roadHalfWidth, its top at y = 0.
  float roadHalfWidth = 15.0f;
  /// The top of the ground beside the road.
  float vergeHeight = -0.05f;
  /// Half the wheel's width: how high its middle lies once it lies on its side.
  float halfWidth = 0.275f;
  /// Game seconds it takes to fall flat and slide to a stop.
  float fallSeconds = 0.4f;

  /// It has run off the road and lies (or is falling) on the verge.
  bool resting() const { return resting_; }

 private:
  void Update() override;

  bool resting_ = false;
  float fallen_ = 0.0f;
  Vec3 slide_{0.0f};
  Vec3 from_{0.0f};
  Quat fromRotation_ = math::Identity();
  Quat flat_ = math::Identity();
};

}  // namespace meander
