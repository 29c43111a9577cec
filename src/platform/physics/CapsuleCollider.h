#pragma once
// A capsule collider: `height` is the whole length, caps included, along the axis `direction`
// (0 = x, 1 = y, 2 = z) of the object; `radius` of the caps and the cylinder.

#include "platform/physics/Collider.h"

namespace meander {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  btCollisionShape* CreateShape(Vec3 scale) const override;
};

}  // namespace meander
