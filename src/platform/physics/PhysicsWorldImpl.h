#pragma once
// The physics world's own state and the steps it takes, shared by the files that split its work:
// bodies, colliders, wheels, links, contacts, and the world and its step. Included only by those
// files; like PhysicsInternal.h it keeps Bullet out of everything else.

#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace meander {

class Scene;

namespace physics {

/// Two touching objects, in address order, so that a pair has one key whichever comes first.
struct PairKey {
  const btCollisionObject* a = nullptr;
  const btCollisionObject* b = nullptr;
  friend bool operator==(const PairKey& x, const PairKey& y) { return x.a == y.a && x.b == y.b; }
  friend bool operator<(const PairKey& x, const PairKey& y) {
    return x.a != y.a ? std::less<>()(x.a, y.a) : std::less<>()(x.b, y.b);
  }
};

inline Vec3 AbsScale(Vec3 s) {
  return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

}  // namespace physics

// Every object whose transform matters to the physics has one link, its transform's listener.
struct PhysicsLink final : TransformListener {
  PhysicsWorld::Impl* impl = nullptr;
  GameObject* object = nullptr;
  Rigidbody* body = nullptr;
  std::vector<Collider*> colliders;
  void OnTransformChanged() override;
};

struct PhysicsWorld::Impl {
  struct Side {
    Handle<GameObject> receiver;  // the object told, and shown to the other side
    Handle<Collider> collider;    // the collider of this side that touched
    Handle<Rigidbody> body;
    Vec3 velocity{0.0f};
    bool trigger = false;
  };
  struct Event {
    Side side[2];
    int count = 0;
    ContactPoint points[Collision::kMaxContacts];  // seen from side 0
  };
  struct Touch {
    physics::PairKey key;
    btPersistentManifold* manifold = nullptr;
  };

  explicit Impl(Scene& s);

  // Bodies (PhysicsBodies.cpp).
  static btTransform BodyPose(const Rigidbody& rb);
  // Pose of a point and rotation in the frame of the body's centre of mass.
  static btTransform ChildPose(const Rigidbody& rb, Vec3 worldPos, Quat worldRot);
  static Vec3 ColliderPosition(const Collider& c) { return c.transform().TransformPoint(c.center); }
  static Rigidbody* NearestBody(const GameObject& start);
  void Queue(Rigidbody& rb);
  void ApplyProperties(Rigidbody& rb);
  void InsertBody(Rigidbody& rb);
  void ExtractBody(Rigidbody& rb);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);

  // Colliders (PhysicsColliders.cpp).
  void Pend(Collider& c);
  void Attach(Collider& c);
  void Detach(Collider& c);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderMoved(Collider& c);

  // Wheels (PhysicsWheels.cpp).
  void PendWheel(WheelCollider& w);
  void AttachWheel(WheelCollider& w);
  void DetachWheel(WheelCollider& w);
  void RebuildVehicle(Rigidbody& rb);

  // Links (PhysicsLinks.cpp).
  PhysicsLink& Link(GameObject& object);
  void Unlink(GameObject& object, Rigidbody* body, Collider* collider);
  void Moved(PhysicsLink& link);

  // Contacts (PhysicsContacts.cpp).
  void PurgePairs(const btCollisionObject* object);
  Side MakeSide(const btCollisionObject* object, int childIndex);
  void Record(btPersistentManifold& m);
  void FindNewContacts();
  static void FillCollision(Collision& out, const Event& e, int self);
  void Deliver();
  /// Calls `fn` on each awake, enabled component of `object`; a member, as only the engine may
  /// ask a component whether it is awake.
  template <class Fn>
  static void Tell(GameObject* object, Fn&& fn);

  // The step (PhysicsWorld.cpp).
  void Flush();
  void Step(float dt);
  static btDefaultCollisionConstructionInfo PoolSizes();

  Scene* scene;
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<Rigidbody*> bodies;
  std::vector<Collider*> statics;
  std::vector<Collider*> triggers;
  std::vector<Collider*> pending;
  std::vector<WheelCollider*> pendingWheels;
  std::vector<Rigidbody*> refresh;
  std::unordered_map<GameObject*, std::unique_ptr<PhysicsLink>> links;
  std::vector<Touch> touches;
  std::vector<physics::PairKey> keys;
  std::vector<physics::PairKey> previous;
  std::vector<physics::PairKey> emitted;
  std::vector<Event> events;
  std::vector<Collider*> scratchColliders;
  std::vector<WheelCollider*> scratchWheels;
  long steps = 0;
};

}  // namespace meander
