/*
 * Ties a collider's component lifecycle to the scene's physics world and builds the Bullet shape
 * for each kind of collider. Enabling stores the world in the shared state and registers there;
 * disabling, destroying and the destructor withdraw through that stored pointer. The shapes are
 * made later, when the world attaches the collider, and the caller owns what CreateShape()
 * returns.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace meander {

using physics::ToBt;

Collider::Collider() : state_(std::make_unique<State>()) {}

Collider::~Collider() {
  if (state_->world && state_->registered) state_->world->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return state_->body;
}

void Collider::OnEnable() {
  PhysicsWorld& w = scene().System<PhysicsWorld>();
  state_->world = &w;
  w.AddCollider(*this);
}

void Collider::OnDisable() {
  if (state_->world) state_->world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (state_->world) state_->world->RemoveCollider(*this);
}

btCollisionShape* BoxCollider::CreateShape(Vec3 scale) const {
  // Bullet wants half extents: size 2 at scale 3 gives 3. The floor leaves a flat box a little
  // thickness.
  Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(1e-3f));
  return new btBoxShape(ToBt(half));
}

btCollisionShape* SphereCollider::CreateShape(Vec3 scale) const {
  // A sphere must stay round, so the largest axis wins: radius 0.5 at scale (1, 2, 1) gives 1.
  float s = std::max({scale.x, scale.y, scale.z});
  return new btSphereShape(std::max(radius * s, 1e-3f));
}

btCollisionShape* CapsuleCollider::CreateShape(Vec3 scale) const {
  int axis = std::clamp(direction, 0, 2);
  float along = scale[axis];
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  // With radius 0.5, height 2 and scale 1 the straight part is 1; a height of 0.8 would give -0.2,
  // so it is held at 0 and the capsule becomes a sphere.
  float r = std::max(radius * across, 1e-3f);
  // Bullet's height is the straight part between the two caps.
  float straight = std::max(height * along - 2.0f * r, 0.0f);
  btCollisionShape* shape = nullptr;
  if (axis == 0) {
    shape = new btCapsuleShapeX(r, straight);
  } else if (axis == 2) {
    shape = new btCapsuleShapeZ(r, straight);
  } else {
    shape = new btCapsuleShape(r, straight);
  }
  return shape;
}

btCollisionShape* ConvexHullCollider::CreateShape(Vec3 scale) const {
  if (points.size() < 4) return nullptr;
  auto* hull = new btConvexHullShape();
  // Passing false puts off the bounds update, which then runs once after the last point.
  for (const Vec3& p : points)
    hull->addPoint(ToBt(p * scale), false);
  hull->recalcLocalAabb();
  hull->optimizeConvexHull();
  return hull;
}

}  // namespace meander
