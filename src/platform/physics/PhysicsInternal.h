#pragma once
// Bullet-side state of the physics components. Included only by the physics sources, so that
// Bullet's headers stay out of everything else.

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace meander {

class WheelCollider;

namespace physics {

inline btVector3 ToBt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec3(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(Vec3 p, Quat q) {
  return btTransform(ToBt(q), ToBt(p));
}

// Collision filter groups. Triggers overlap moving bodies only and are never hit by a wheel's
// suspension ray, so they push nothing and hold nothing up.
enum FilterGroup : int {
  kGroupDynamic = 1 << 0,
  kGroupStatic = 1 << 1,
  kGroupKinematic = 1 << 2,
  kGroupTrigger = 1 << 5,
  kGroupWheelRay = 1 << 6,
};
constexpr int kMaskDynamic =
    kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTrigger | kGroupWheelRay;
constexpr int kMaskStatic = kGroupDynamic | kGroupWheelRay;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger | kGroupWheelRay;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic;
constexpr int kMaskWheelRay = kGroupDynamic | kGroupStatic | kGroupKinematic;

/// What one of our Bullet collision objects stands for; its user pointer.
struct ObjectRecord {
  enum class Kind : std::uint8_t { Body, Static, Trigger };
  Kind kind = Kind::Body;
  Rigidbody* body = nullptr;     // Kind::Body
  Collider* collider = nullptr;  // Kind::Static and Kind::Trigger
};

/// The Bullet damping factor that multiplies a velocity by (1 - drag * step) per step.
float DampingForDrag(float drag, float step);

}  // namespace physics

struct Rigidbody::Body {
  physics::ObjectRecord record;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
  std::vector<Collider*> colliders;  // index-parallel to the compound's children
  std::vector<WheelCollider*> wheels;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  PhysicsWorld* world = nullptr;
  Vec3 scale{1.0f};           // the object's world scale when its shape was last built
  bool registered = false;    // enabled and known to the physics world
  bool inWorld = false;       // in the Bullet world
  bool massDirty = false;     // shape or mass changed: inertia to recompute
  bool posesDirty = false;    // a child collider moved relative to the body
  bool vehicleDirty = false;  // wheels added or removed
  bool queued = false;        // in the world's list of bodies to refresh
  Vec3 preStepVelocity{0.0f};
};

struct Collider::State {
  physics::ObjectRecord record;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static body or trigger volume, when not a child
  Rigidbody* body = nullptr;                  // a child of this body's shape
  Rigidbody* follow = nullptr;                // a trigger carried along by this body
  btTransform childPose = btTransform::getIdentity();
  PhysicsWorld* world = nullptr;
  bool registered = false;
  bool pending = false;
  bool inWorld = false;
};

}  // namespace meander
