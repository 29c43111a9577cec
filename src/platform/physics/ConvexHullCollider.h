#pragma once
// A convex collider: the convex hull of `points` (the object's own axes, e.g. a mesh's
// vertices), moved by `center`. Fewer than four points make an empty collider that touches
// nothing.

#include <vector>

#include "platform/physics/Collider.h"

namespace meander {

class ConvexHullCollider : public Collider {
 public:
  std::vector<Vec3> points;

  btCollisionShape* CreateShape(Vec3 scale) const override;
};

}  // namespace meander
