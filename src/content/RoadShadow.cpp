/*
 * Replaces the object's world pose at start with a flat one.
 */
#include "content/RoadShadow.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace meander {

void RoadShadow::Start() {
  Transform& t = transform();
  const Vec3 at = t.position();
  const Vec3 ahead = t.forward();
  // Ignoring forward's y drops the lean; forward (1, 0, 0) gives 90 degrees.
  const float yaw = std::atan2(ahead.x, ahead.z) * math::kRadToDeg;
  // The road's top is at y = 0.
  t.SetPositionAndRotation(Vec3(at.x, lift, at.z), math::AngleAxis(yaw, Vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace meander
