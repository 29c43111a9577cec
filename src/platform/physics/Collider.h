#pragma once
// Colliders: the shapes of the physics world. A collider on an object with a Rigidbody, or on a
// descendant of one, is part of that body's shape; one without a rigid body above it is static;
// a trigger never pushes anything and reports the colliders that start to overlap it.
//
// Lifecycle:
//   1. The shape fields (center, size, radius, ...) and isTrigger are read when the collider is
//      enabled; the physics world attaches it before its next step. Change them while disabled.
//   2. Moving the object (or an ancestor) in code moves the shape at once.
//   3. Disabling or destroying the collider takes it out of the physics world. A collider moved
//      under another rigid body in the tree keeps its body until it is disabled and enabled.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCollisionShape;

namespace meander {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  /// Reports overlaps instead of colliding.
  bool isTrigger = false;
  /// Centre of the shape in the object's own axes.
  Vec3 center{0.0f};
  /// Coulomb friction; Bullet combines the two colliders' values by multiplying them.
  float friction = 0.5f;
  /// Restitution of a contact, 0 (no bounce) to 1.
  float bounciness = 0.0f;

  /// The rigid body this collider is part of, or nullptr (static, trigger, not yet attached).
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Bullet state; the physics sources only.
  struct State;
  State& state() const { return *state_; }

  /// A new Bullet shape, centred on its own origin, at the object's world scale (the physics
  /// world places it at `center`); nullptr for a shape that cannot touch anything.
  virtual btCollisionShape* CreateShape(Vec3 scale) const = 0;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace meander
