#pragma once
// A sphere collider of `radius`, centred on `center`; scaled by the largest axis of the object.

#include "platform/physics/Collider.h"

namespace meander {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  btCollisionShape* CreateShape(Vec3 scale) const override;
};

}  // namespace meander
