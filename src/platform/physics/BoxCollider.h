#pragma once
// A box collider, `size` along the object's own axes, centred on `center`.

#include "platform/physics/Collider.h"

namespace meander {

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};

  btCollisionShape* CreateShape(Vec3 scale) const override;
};

}  // namespace meander
