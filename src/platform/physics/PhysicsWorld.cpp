#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsAllocator.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Time.h"

namespace meander {

using physics::ObjectRecord;
using physics::ToBt;
using physics::ToQuat;
using physics::ToVec3;

namespace physics {

float DampingForDrag(float drag, float step) {
  if (drag <= 0.0f || step <= 0.0f) return 0.0f;
  // Bullet multiplies by (1 - damping)^step before the step's forces act.
  float keep = 1.0f - drag * step;
  if (keep <= 0.0f) return 1.0f;
  return 1.0f - std::pow(keep, 1.0f / step);
}

}  // namespace physics

namespace {

// Closer than this counts as touching; Bullet keeps contact points a little apart too.
constexpr btScalar kTouchDistance = btScalar(0.01);

// Where a suspension ray first enters a shape, as a fraction of the ray. Boxes are met exactly
// (a road is one long box, and Bullet's general ray cast loses precision on shapes that much
// larger than the ray); compounds are searched child by child; other shapes go to Bullet.
bool RayEnter(const btVector3& from, const btVector3& to, const btCollisionObject* object,
              const btCollisionShape* shape, const btTransform& t, btScalar& fraction,
              btVector3& normal) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto* box = static_cast<const btBoxShape*>(shape);
      btVector3 h = box->getHalfExtentsWithMargin();
      btTransform inv = t.inverse();
      btVector3 o = inv(from);
      btVector3 d = inv(to) - o;
      btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
      int axis = -1;
      btScalar side = 0;
      for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < SIMD_EPSILON) {
          if (o[i] < -h[i] || o[i] > h[i]) return false;
          continue;
        }
        btScalar t1 = (-h[i] - o[i]) / d[i];
        btScalar t2 = (h[i] - o[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) {
          std::swap(t1, t2);
          s = 1;
        }
        if (t1 > enter) {
          enter = t1;
          axis = i;
          side = s;
        }
        leave = std::min(leave, t2);
      }
      // A ray that starts inside the box does not hit it, as with Bullet's own casts.
      if (axis < 0 || enter > leave || enter < 0 || enter > 1) return false;
      btVector3 local(0, 0, 0);
      local[axis] = side;
      fraction = enter;
      normal = (t.getBasis() * local).normalized();
      return true;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      bool any = false;
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        btScalar f;
        btVector3 n;
        if (RayEnter(from, to, object, compound->getChildShape(i),
                     t * compound->getChildTransform(i), f, n) &&
            (!any || f < fraction)) {
          any = true;
          fraction = f;
          normal = n;
        }
      }
      return any;
    }
    default: {
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
      a.setOrigin(from);
      b.setOrigin(to);
      btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(object), shape, t, cb);
      if (!cb.hasHit()) return false;
      fraction = cb.m_closestHitFraction;
      normal = cb.m_hitNormalWorld.normalized();
      return true;
    }
  }
}

// The objects a suspension ray may rest on: anything solid but the vehicle itself.
struct WheelRayQuery final : btBroadphaseRayCallback {
  WheelRayQuery(const btVector3& a, const btVector3& b, const btCollisionObject* self)
      : from(a), to(b), self_(self) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self_ || !object->hasContactResponse()) return true;
    if (!(proxy->m_collisionFilterMask & physics::kGroupWheelRay) ||
        !(proxy->m_collisionFilterGroup & physics::kMaskWheelRay)) {
      return true;
    }
    btScalar f;
    btVector3 n;
    if (RayEnter(from, to, object, object->getCollisionShape(), object->getWorldTransform(), f,
                 n) &&
        f < best) {
      best = f;
      normal = n;
      hit = object;
    }
    return true;
  }
  btVector3 from, to;
  const btCollisionObject* self_;
  btScalar best = 1;
  btVector3 normal{0, 1, 0};
  const btCollisionObject* hit = nullptr;
};

// Suspension rays of one vehicle.
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld* world, const btCollisionObject* self)
      : world_(world), self_(self) {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    WheelRayQuery q(from, to, self_);
    world_->getBroadphase()->rayTest(from, to, q);
    if (!q.hit) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, q.best);
    result.m_hitNormalInWorld = q.normal;
    result.m_distFraction = q.best;
    return const_cast<btCollisionObject*>(q.hit);
  }

 private:
  btDynamicsWorld* world_;
  const btCollisionObject* self_;
};

struct PairKey {
  const btCollisionObject* a = nullptr;
  const btCollisionObject* b = nullptr;
  friend bool operator==(const PairKey& x, const PairKey& y) { return x.a == y.a && x.b == y.b; }
  friend bool operator<(const PairKey& x, const PairKey& y) {
    return x.a != y.a ? std::less<>()(x.a, y.a) : std::less<>()(x.b, y.b);
  }
};

PairKey MakeKey(const btCollisionObject* x, const btCollisionObject* y) {
  return std::less<>()(x, y) ? PairKey{x, y} : PairKey{y, x};
}

bool Near(const btTransform& x, const btTransform& y) {
  constexpr btScalar kEps = btScalar(1e-5);
  return (x.getOrigin() - y.getOrigin()).length2() < kEps * kEps &&
         std::abs(x.getRotation().dot(y.getRotation())) > btScalar(1) - kEps;
}

Vec3 AbsScale(Vec3 s) {
  return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

}  // namespace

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
    PairKey key;
    btPersistentManifold* manifold = nullptr;
  };

  explicit Impl(Scene& s) : scene(&s) {
    world.setGravity(btVector3(0, PhysicsWorld::kDefaultGravity, 0));
    // Only moving things get their bounds refreshed each step; whatever is moved or reshaped
    // in code refreshes its own.
    world.setForceUpdateAllAabbs(false);
    bodies.reserve(128);
    statics.reserve(128);
    triggers.reserve(64);
    pending.reserve(64);
    pendingWheels.reserve(16);
    refresh.reserve(64);
    touches.reserve(256);
    keys.reserve(256);
    previous.reserve(256);
    emitted.reserve(32);
    events.reserve(32);
    scratchColliders.reserve(32);
    scratchWheels.reserve(8);
  }

  // --- Bodies -------------------------------------------------------------------------------

  static btTransform BodyPose(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    Quat r = t.rotation();
    Vec3 p = t.position() + r * (rb.centerOfMass() * rb.body().scale);
    return ToBt(p, r);
  }

  // Pose of a point and rotation in the frame of the body's centre of mass.
  static btTransform ChildPose(const Rigidbody& rb, Vec3 worldPos, Quat worldRot) {
    const Transform& t = rb.transform();
    Quat inv = glm::conjugate(t.rotation());
    Vec3 local = inv * (worldPos - t.position()) - rb.centerOfMass() * rb.body().scale;
    return ToBt(local, glm::normalize(inv * worldRot));
  }

  static Vec3 ColliderPosition(const Collider& c) { return c.transform().TransformPoint(c.center); }

  static Rigidbody* NearestBody(const GameObject& start) {
    for (const Transform* t = &start.transform(); t; t = t->parent()) {
      Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
      if (rb && rb->hasBody() && rb->body().registered) return rb;
    }
    return nullptr;
  }

  void Queue(Rigidbody& rb) {
    Rigidbody::Body& b = rb.body();
    if (b.queued || !b.registered) return;
    b.queued = true;
    refresh.push_back(&rb);
  }

  void ApplyProperties(Rigidbody& rb) {
    Rigidbody::Body& b = rb.body();
    btRigidBody& r = *b.rigid;
    float mass = rb.isKinematic() ? 0.0f : std::max(rb.mass(), 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) {
      if (b.compound->getNumChildShapes() > 0) {
        b.compound->calculateLocalInertia(mass, inertia);
      } else {
        inertia.setValue(mass, mass, mass);
      }
    }
    r.setMassProps(mass, inertia);
    r.updateInertiaTensor();
    constexpr float kStep = Time::kFixedDeltaTime;
    r.setDamping(physics::DampingForDrag(rb.drag(), kStep),
                 physics::DampingForDrag(rb.angularDrag(), kStep));
    r.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    if (rb.freezeRotation()) r.setAngularVelocity(btVector3(0, 0, 0));
    int flags = r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.setCollisionFlags(flags);
    int rflags = r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!rb.useGravity()) rflags |= BT_DISABLE_WORLD_GRAVITY;
    r.setFlags(rflags);
    r.setGravity(rb.useGravity() ? world.getGravity() : btVector3(0, 0, 0));
    if (rb.isKinematic() || b.vehicle) {
      r.forceActivationState(DISABLE_DEACTIVATION);
    } else if (r.getActivationState() == DISABLE_DEACTIVATION) {
      r.forceActivationState(ACTIVE_TAG);
    }
    // A body takes the surface of its first collider.
    if (!b.colliders.empty()) {
      r.setFriction(b.colliders.front()->friction);
      r.setRestitution(b.colliders.front()->bounciness);
    }
    b.massDirty = false;
  }

  void InsertBody(Rigidbody& rb) {
    Rigidbody::Body& b = rb.body();
    if (b.inWorld) return;
    if (rb.isKinematic()) {
      world.addRigidBody(b.rigid.get(), physics::kGroupKinematic, physics::kMaskKinematic);
    } else {
      world.addRigidBody(b.rigid.get(), physics::kGroupDynamic, physics::kMaskDynamic);
    }
    // addRigidBody resets a static-or-kinematic body's gravity; put ours back.
    b.rigid->setGravity(rb.useGravity() ? world.getGravity() : btVector3(0, 0, 0));
    if (b.vehicle) world.addAction(b.vehicle.get());
    b.inWorld = true;
  }

  void ExtractBody(Rigidbody& rb) {
    Rigidbody::Body& b = rb.body();
    if (!b.inWorld) return;
    if (b.vehicle) world.removeAction(b.vehicle.get());
    world.removeRigidBody(b.rigid.get());
    PurgePairs(b.rigid.get());
    b.inWorld = false;
  }

  void AddBody(Rigidbody& rb) {
    Rigidbody::Body& b = rb.body();
    if (b.registered) return;
    b.registered = true;
    bodies.push_back(&rb);
    Link(rb.gameObject()).body = &rb;
    b.scale = AbsScale(rb.transform().lossyScale());
    btTransform pose = BodyPose(rb);
    b.rigid->setWorldTransform(pose);
    b.rigid->setInterpolationWorldTransform(pose);
    ApplyProperties(rb);
    InsertBody(rb);
    // Colliders and wheels below that belonged elsewhere (static, or an outer body) join it.
    scratchColliders.clear();
    rb.gameObject().GetComponentsInChildren<Collider>(scratchColliders);
    for (Collider* c : scratchColliders) {
      Collider::State& s = c->state();
      if (!s.registered || s.pending) continue;
      Rigidbody* owner = s.body ? s.body : s.follow;
      if (owner == NearestBody(c->gameObject()) && (s.body || s.follow)) continue;
      Detach(*c);
      Pend(*c);
    }
    scratchWheels.clear();
    rb.gameObject().GetComponentsInChildren<WheelCollider>(scratchWheels);
    for (WheelCollider* w : scratchWheels) {
      if (w->attachedRigidbody() && w->attachedRigidbody() != NearestBody(w->gameObject())) {
        DetachWheel(*w);
        PendWheel(*w);
      }
    }
  }

  void RemoveBody(Rigidbody& rb) {
    Rigidbody::Body& b = rb.body();
    if (!b.registered) return;
    ExtractBody(rb);
    b.registered = false;
    std::erase(bodies, &rb);
    std::erase(refresh, &rb);
    b.queued = false;
    if (b.vehicle) b.vehicle.reset();
    for (WheelCollider* w : b.wheels) {
      w->Attach(nullptr, -1);
      if (w->isActiveAndEnabled()) PendWheel(*w);
    }
    b.wheels.clear();
    // Its colliders fall back to what is left: an outer body, or the static world.
    while (!b.colliders.empty()) {
      Collider* c = b.colliders.back();
      Detach(*c);
      if (c->state().registered) Pend(*c);
    }
    for (Collider* c : triggers) {
      if (c->state().follow == &rb) c->state().follow = NearestBody(c->gameObject());
    }
    Unlink(rb.gameObject(), &rb, nullptr);
  }

  // --- Colliders ----------------------------------------------------------------------------

  void Pend(Collider& c) {
    Collider::State& s = c.state();
    if (s.pending) return;
    s.pending = true;
    pending.push_back(&c);
  }

  void Attach(Collider& c) {
    Collider::State& s = c.state();
    s.pending = false;
    Rigidbody* rb = NearestBody(c.gameObject());
    s.shape.reset(c.CreateShape(AbsScale(c.transform().lossyScale())));
    if (!s.shape) return;  // nothing to collide with
    s.record.collider = &c;
    Link(c.gameObject()).colliders.push_back(&c);
    Vec3 pos = ColliderPosition(c);
    Quat rot = c.transform().rotation();
    if (c.isTrigger || !rb) {
      // A static collider is a body without mass, so that bodies resting on it may sleep.
      std::unique_ptr<btCollisionObject> object;
      if (c.isTrigger) {
        object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(s.shape.get());
      } else {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, s.shape.get());
        object = std::make_unique<btRigidBody>(info);
      }
      object->setWorldTransform(ToBt(pos, rot));
      object->setUserPointer(&s.record);
      object->setFriction(c.friction);
      object->setRestitution(c.bounciness);
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (c.isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        s.record.kind = ObjectRecord::Kind::Trigger;
        s.follow = rb;
        world.addCollisionObject(object.get(), physics::kGroupTrigger, physics::kMaskTrigger);
        triggers.push_back(&c);
      } else {
        s.record.kind = ObjectRecord::Kind::Static;
        object->setCollisionFlags(flags);
        world.addRigidBody(static_cast<btRigidBody*>(object.get()), physics::kGroupStatic,
                           physics::kMaskStatic);
        statics.push_back(&c);
      }
      object->setCollisionFlags(flags);
      s.object = std::move(object);
      s.inWorld = true;
      return;
    }
    Rigidbody::Body& b = rb->body();
    s.childPose = ChildPose(*rb, pos, rot);
    b.compound->addChildShape(s.childPose, s.shape.get());
    b.colliders.push_back(&c);
    s.body = rb;
    b.massDirty = true;
    Queue(*rb);
  }

  void Detach(Collider& c) {
    Collider::State& s = c.state();
    if (s.body) {
      Rigidbody::Body& b = s.body->body();
      auto it = std::find(b.colliders.begin(), b.colliders.end(), &c);
      if (it != b.colliders.end()) {
        // Bullet fills the hole with the last child; the list follows suit.
        auto index = static_cast<int>(it - b.colliders.begin());
        b.compound->removeChildShapeByIndex(index);
        *it = b.colliders.back();
        b.colliders.pop_back();
      }
      b.massDirty = true;
      Queue(*s.body);
      s.body = nullptr;
    }
    if (s.object) {
      if (s.inWorld) world.removeCollisionObject(s.object.get());
      PurgePairs(s.object.get());
      std::erase(statics, &c);
      std::erase(triggers, &c);
      s.object.reset();
      s.inWorld = false;
    }
    s.follow = nullptr;
    if (s.shape) Unlink(c.gameObject(), nullptr, &c);
    s.shape.reset();
  }

  void AddCollider(Collider& c) {
    Collider::State& s = c.state();
    if (s.registered) return;
    s.registered = true;
    Pend(c);
  }

  void RemoveCollider(Collider& c) {
    Collider::State& s = c.state();
    if (!s.registered) return;
    s.registered = false;
    if (s.pending) {
      std::erase(pending, &c);
      s.pending = false;
    }
    Detach(c);
  }

  void ColliderMoved(Collider& c) {
    Collider::State& s = c.state();
    if (s.object) {
      s.object->setWorldTransform(ToBt(ColliderPosition(c), c.transform().rotation()));
      // Moved in code, it must meet bodies that have gone to sleep.
      s.object->activate(true);
      if (s.inWorld) world.updateSingleAabb(s.object.get());
    } else if (s.body && &s.body->gameObject() != &c.gameObject()) {
      s.body->body().posesDirty = true;
      Queue(*s.body);
    }
  }

  // --- Wheels -------------------------------------------------------------------------------

  void PendWheel(WheelCollider& w) {
    if (std::find(pendingWheels.begin(), pendingWheels.end(), &w) == pendingWheels.end()) {
      pendingWheels.push_back(&w);
    }
  }

  void AttachWheel(WheelCollider& w) {
    Rigidbody* rb = NearestBody(w.gameObject());
    if (!rb) return;
    Rigidbody::Body& b = rb->body();
    b.wheels.push_back(&w);
    w.Attach(rb, static_cast<int>(b.wheels.size()) - 1);
    b.vehicleDirty = true;
    Queue(*rb);
  }

  void DetachWheel(WheelCollider& w) {
    Rigidbody* rb = w.attachedRigidbody();
    if (!rb) return;
    Rigidbody::Body& b = rb->body();
    std::erase(b.wheels, &w);
    for (std::size_t i = 0; i < b.wheels.size(); ++i)
      b.wheels[i]->Attach(rb, static_cast<int>(i));
    w.Attach(nullptr, -1);
    b.vehicleDirty = true;
    Queue(*rb);
  }

  void RebuildVehicle(Rigidbody& rb) {
    Rigidbody::Body& b = rb.body();
    b.vehicleDirty = false;
    if (b.vehicle) {
      if (b.inWorld) world.removeAction(b.vehicle.get());
      b.vehicle.reset();
    }
    if (b.wheels.empty()) return;
    if (!b.raycaster) b.raycaster = std::make_unique<WheelRaycaster>(&world, b.rigid.get());
    btRaycastVehicle::btVehicleTuning tuning;
    b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.rigid.get(), b.raycaster.get());
    b.vehicle->setCoordinateSystem(0, 1, 2);
    for (std::size_t i = 0; i < b.wheels.size(); ++i) {
      WheelCollider& w = *b.wheels[i];
      tuning.m_suspensionStiffness = w.suspensionStiffness;
      tuning.m_suspensionCompression = w.suspensionCompression;
      tuning.m_suspensionDamping = w.suspensionDamping;
      tuning.m_frictionSlip = w.frictionSlip;
      tuning.m_maxSuspensionForce = w.maxSuspensionForce;
      tuning.m_maxSuspensionTravelCm = std::max(w.suspensionDistance, 0.01f) * 100.0f;
      btTransform at = ChildPose(rb, w.transform().position(), w.transform().rotation());
      btWheelInfo& info =
          b.vehicle->addWheel(at.getOrigin(), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                              w.suspensionDistance, w.radius, tuning, i < 2);
      info.m_rollInfluence = w.rollInfluence;
      w.Attach(&rb, static_cast<int>(i));
    }
    b.vehicle->resetSuspension();
    for (int i = 0; i < b.vehicle->getNumWheels(); ++i)
      b.vehicle->updateWheelTransform(i, false);
    b.rigid->forceActivationState(DISABLE_DEACTIVATION);
    if (b.inWorld) world.addAction(b.vehicle.get());
  }

  // --- Links --------------------------------------------------------------------------------

  PhysicsLink& Link(GameObject& object) {
    auto it = links.find(&object);
    if (it != links.end()) return *it->second;
    auto link = std::make_unique<PhysicsLink>();
    link->impl = this;
    link->object = &object;
    PhysicsLink& ref = *link;
    links.emplace(&object, std::move(link));
    object.transform().SetListener(&ref);
    return ref;
  }

  void Unlink(GameObject& object, Rigidbody* body, Collider* collider) {
    auto it = links.find(&object);
    if (it == links.end()) return;
    PhysicsLink& link = *it->second;
    if (body && link.body == body) link.body = nullptr;
    if (collider) std::erase(link.colliders, collider);
    if (!link.body && link.colliders.empty()) {
      object.transform().SetListener(nullptr);
      links.erase(it);
    }
  }

  void Moved(PhysicsLink& link) {
    if (link.body) {
      Rigidbody::Body& b = link.body->body();
      if (b.registered) {
        btTransform pose = BodyPose(*link.body);
        b.rigid->setWorldTransform(pose);
        // A kinematic body keeps its last pose as the start of the move, so the step can give
        // it the velocity of the move; a dynamic one is put there.
        if (!link.body->isKinematic()) {
          b.rigid->setInterpolationWorldTransform(pose);
          b.rigid->activate(true);
        }
        if (b.inWorld) world.updateSingleAabb(b.rigid.get());
      }
    }
    for (Collider* c : link.colliders)
      ColliderMoved(*c);
  }

  // --- Contacts -----------------------------------------------------------------------------

  void PurgePairs(const btCollisionObject* object) {
    std::erase_if(previous, [object](const PairKey& k) { return k.a == object || k.b == object; });
  }

  Side MakeSide(const btCollisionObject* object, int childIndex) {
    Side side;
    const auto* rec = static_cast<const ObjectRecord*>(object->getUserPointer());
    if (!rec) return side;
    if (rec->kind == ObjectRecord::Kind::Body) {
      Rigidbody* rb = rec->body;
      Rigidbody::Body& b = rb->body();
      side.receiver = &rb->gameObject();
      side.body = rb;
      side.velocity = b.preStepVelocity;
      if (!b.colliders.empty()) {
        auto i = static_cast<std::size_t>(childIndex);
        side.collider =
            (childIndex >= 0 && i < b.colliders.size()) ? b.colliders[i] : b.colliders.front();
      }
    } else {
      side.receiver = &rec->collider->gameObject();
      side.collider = rec->collider;
      side.trigger = rec->kind == ObjectRecord::Kind::Trigger;
    }
    return side;
  }

  void Record(btPersistentManifold& m) {
    Event e;
    int first = -1;
    for (int i = 0; i < m.getNumContacts(); ++i) {
      const btManifoldPoint& p = m.getContactPoint(i);
      if (p.getDistance() > kTouchDistance) continue;
      if (first < 0) first = i;
      if (e.count < Collision::kMaxContacts) {
        ContactPoint& cp = e.points[e.count++];
        cp.point = ToVec3((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
        cp.normal = ToVec3(p.m_normalWorldOnB);
        cp.separation = p.getDistance();
      }
    }
    if (first < 0) return;
    const btManifoldPoint& p = m.getContactPoint(first);
    e.side[0] = MakeSide(m.getBody0(), p.m_index0);
    e.side[1] = MakeSide(m.getBody1(), p.m_index1);
    if (!e.side[0].receiver || !e.side[1].receiver) return;
    events.push_back(std::move(e));
  }

  void FindNewContacts() {
    touches.clear();
    keys.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      bool touching = false;
      for (int j = 0; j < m->getNumContacts() && !touching; ++j)
        touching = m->getContactPoint(j).getDistance() <= kTouchDistance;
      if (!touching) continue;
      PairKey key = MakeKey(m->getBody0(), m->getBody1());
      touches.push_back({key, m});
      keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    emitted.clear();
    for (const Touch& t : touches) {
      if (std::binary_search(previous.begin(), previous.end(), t.key)) continue;
      if (std::find(emitted.begin(), emitted.end(), t.key) != emitted.end()) continue;
      emitted.push_back(t.key);
      Record(*t.manifold);
    }
    previous.swap(keys);
  }

  template <class Fn>
  static void Tell(GameObject* object, Fn&& fn) {
    if (!object) return;
    // Handlers may add components; index rather than iterate.
    for (std::size_t i = 0; i < object->components().size(); ++i) {
      Component* c = object->components()[i].get();
      if (c->IsDestroyed() || !c->awoken() || !c->enabled() || !object->activeInHierarchy()) {
        continue;
      }
      fn(*c);
    }
  }

  static void FillCollision(Collision& out, const Event& e, int self) {
    const Side& other = e.side[1 - self];
    out.collider = other.collider;
    out.gameObject = other.receiver;
    out.rigidbody = other.body;
    out.relativeVelocity = other.velocity - e.side[self].velocity;
    out.contactCount = e.count;
    for (int i = 0; i < e.count; ++i) {
      out.contacts[static_cast<std::size_t>(i)] = e.points[i];
      if (self == 1) out.contacts[static_cast<std::size_t>(i)].normal = -e.points[i].normal;
    }
  }

  void Deliver() {
    for (std::size_t i = 0; i < events.size(); ++i) {
      const Event& e = events[i];
      if (e.side[0].trigger || e.side[1].trigger) {
        int t = e.side[0].trigger ? 0 : 1;
        const Side& trig = e.side[t];
        const Side& other = e.side[1 - t];
        if (!trig.collider || !other.collider) continue;
        Tell(trig.receiver.get(), [&](Component& c) {
          if (other.collider) c.OnTriggerEnter(*other.collider);
        });
        Tell(other.receiver.get(), [&](Component& c) {
          if (trig.collider) c.OnTriggerEnter(*trig.collider);
        });
        continue;
      }
      for (int self = 0; self < 2; ++self) {
        if (!e.side[self].receiver || !e.side[1 - self].collider) continue;
        Collision collision;
        FillCollision(collision, e, self);
        Tell(e.side[self].receiver.get(), [&](Component& c) { c.OnCollisionEnter(collision); });
      }
    }
    events.clear();
  }

  // --- The step -----------------------------------------------------------------------------

  void Flush() {
    // Bodies and volumes of objects destroyed this frame stop colliding at once; their
    // components let go of them at the end of the frame.
    for (Rigidbody* rb : bodies) {
      if (rb->IsDestroyed()) ExtractBody(*rb);
    }
    for (Collider* c : statics) {
      Collider::State& s = c->state();
      if (c->IsDestroyed() && s.inWorld) {
        world.removeCollisionObject(s.object.get());
        PurgePairs(s.object.get());
        s.inWorld = false;
      }
    }
    for (Collider* c : triggers) {
      Collider::State& s = c->state();
      if (c->IsDestroyed() && s.inWorld) {
        world.removeCollisionObject(s.object.get());
        PurgePairs(s.object.get());
        s.inWorld = false;
      }
    }
    if (!pending.empty()) {
      // Attaching never adds to the pending list, so it can be walked directly.
      for (Collider* c : pending) {
        if (!c->state().pending) continue;
        if (c->IsDestroyed()) {
          c->state().pending = false;  // let go of when its object is freed
        } else {
          Attach(*c);
        }
      }
      pending.clear();
    }
    if (!pendingWheels.empty()) {
      for (WheelCollider* w : pendingWheels) {
        if (w->isActiveAndEnabled() && !w->attachedRigidbody()) AttachWheel(*w);
      }
      pendingWheels.clear();
    }
    for (Rigidbody* rb : refresh) {
      Rigidbody::Body& b = rb->body();
      b.queued = false;
      if (!b.registered) continue;
      if (b.posesDirty) {
        b.posesDirty = false;
        bool changed = false;
        for (std::size_t i = 0; i < b.colliders.size(); ++i) {
          Collider& c = *b.colliders[i];
          btTransform pose = ChildPose(*rb, ColliderPosition(c), c.transform().rotation());
          if (Near(pose, c.state().childPose)) continue;
          c.state().childPose = pose;
          b.compound->updateChildTransform(static_cast<int>(i), pose, false);
          changed = true;
        }
        if (changed) b.compound->recalculateLocalAabb();
      }
      if (b.massDirty) {
        b.scale = AbsScale(rb->transform().lossyScale());
        ApplyProperties(*rb);
      }
      if (b.vehicleDirty) RebuildVehicle(*rb);
      if (b.inWorld) world.updateSingleAabb(b.rigid.get());
    }
    refresh.clear();
  }

  void Step(float dt) {
    Flush();
    for (Rigidbody* rb : bodies) {
      Rigidbody::Body& b = rb->body();
      if (!b.inWorld) continue;
      btRigidBody& r = *b.rigid;
      b.preStepVelocity = ToVec3(r.getLinearVelocity());
      if (rb->isKinematic()) continue;
      if (rb->pendingForce() != Vec3(0.0f)) {
        r.applyCentralForce(ToBt(rb->pendingForce()));
        r.activate(true);
      }
      if (rb->pendingTorque() != Vec3(0.0f)) {
        r.applyTorque(ToBt(rb->pendingTorque()));
        r.activate(true);
      }
      if (b.vehicle) {
        for (WheelCollider* w : b.wheels) {
          int i = w->index();
          float radius = std::max(w->radius, 0.01f);
          b.vehicle->setSteeringValue(w->steerAngle * math::kDegToRad, i);
          b.vehicle->applyEngineForce(w->motorTorque / radius, i);
          b.vehicle->setBrake(w->brakeTorque / radius, i);
        }
      }
    }
    for (Collider* c : triggers) {
      Collider::State& s = c->state();
      if (s.follow && s.inWorld) {
        s.object->setWorldTransform(ToBt(ColliderPosition(*c), c->transform().rotation()));
        world.updateSingleAabb(s.object.get());
      }
    }

    world.stepSimulation(dt, 0, dt);
    ++steps;

    for (Rigidbody* rb : bodies) {
      rb->ClearPendingForces();
      Rigidbody::Body& b = rb->body();
      if (!b.inWorld || rb->isKinematic() || !b.rigid->isActive()) continue;
      const btTransform& t = b.rigid->getWorldTransform();
      Quat r = ToQuat(t.getRotation());
      Vec3 p = ToVec3(t.getOrigin()) - r * (rb->centerOfMass() * b.scale);
      rb->transform().SetPoseSilently(p, r);
    }

    FindNewContacts();
    Deliver();
  }

  // Bullet's own pools start with room for 4096 touching pairs, written through at once (over
  // 3 MB a world). A scene has a few dozen; past the pools Bullet simply allocates.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }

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
  std::vector<PairKey> keys;
  std::vector<PairKey> previous;
  std::vector<PairKey> emitted;
  std::vector<Event> events;
  std::vector<Collider*> scratchColliders;
  std::vector<WheelCollider*> scratchWheels;
  long steps = 0;
};

void PhysicsLink::OnTransformChanged() {
  impl->Moved(*this);
}

PhysicsWorld::PhysicsWorld(Scene& scene)
    : SceneSystem(scene), impl_(std::make_unique<Impl>(scene)) {
  // Links the allocator in, which installs itself before main.
  static_cast<void>(PhysicsAllocator::installed());
}

PhysicsWorld::~PhysicsWorld() {
  // The scene frees its objects before its systems, so normally nothing is left here. Whatever
  // is left is let go of, so that no component keeps a pointer into this world.
  Impl& m = *impl_;
  for (auto& [object, link] : m.links)
    object->transform().SetListener(nullptr);
  m.links.clear();
  for (Rigidbody* rb : m.bodies) {
    m.ExtractBody(*rb);
    rb->body().registered = false;
    rb->body().world = nullptr;
  }
  auto release = [&m](Collider* c) {
    Collider::State& s = c->state();
    if (s.inWorld) m.world.removeCollisionObject(s.object.get());
    s.inWorld = false;
    s.registered = false;
    s.world = nullptr;
  };
  for (Collider* c : m.statics)
    release(c);
  for (Collider* c : m.triggers)
    release(c);
}

void PhysicsWorld::FixedStep(float dt) {
  impl_->Step(dt);
}

Vec3 PhysicsWorld::gravity() const {
  return ToVec3(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->world.setGravity(ToBt(g));
  for (Rigidbody* rb : impl_->bodies) {
    if (rb->useGravity()) rb->body().rigid->setGravity(ToBt(g));
  }
}

long PhysicsWorld::stepCount() const {
  return impl_->steps;
}

int PhysicsWorld::bodyCount() const {
  return impl_->world.getNumCollisionObjects();
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  impl_->AddBody(body);
}
void PhysicsWorld::RemoveBody(Rigidbody& body) {
  impl_->RemoveBody(body);
}
void PhysicsWorld::AddCollider(Collider& collider) {
  impl_->AddCollider(collider);
}
void PhysicsWorld::RemoveCollider(Collider& collider) {
  impl_->RemoveCollider(collider);
}
void PhysicsWorld::AddWheel(WheelCollider& wheel) {
  impl_->PendWheel(wheel);
}
void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
  std::erase(impl_->pendingWheels, &wheel);
  impl_->DetachWheel(wheel);
}
void PhysicsWorld::Flush() {
  impl_->Flush();
}

void PhysicsWorld::OnBodyMoved(Rigidbody& body) {
  auto it = impl_->links.find(&body.gameObject());
  if (it != impl_->links.end()) impl_->Moved(*it->second);
}

void PhysicsWorld::OnBodyPropertiesChanged(Rigidbody& body, bool frameMoved) {
  Rigidbody::Body& b = body.body();
  if (!b.registered) return;
  bool wasKinematic = (b.rigid->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
  if (wasKinematic != body.isKinematic() && b.inWorld) {
    // The filter group changes with it: take it out and put it back.
    impl_->ExtractBody(body);
    impl_->ApplyProperties(body);
    impl_->InsertBody(body);
  } else {
    impl_->ApplyProperties(body);
  }
  if (!frameMoved) return;
  // The centre of mass is the body's frame: the body, its children and its wheels follow it.
  btTransform pose = Impl::BodyPose(body);
  b.rigid->setWorldTransform(pose);
  b.rigid->setInterpolationWorldTransform(pose);
  b.posesDirty = true;
  if (!b.wheels.empty()) b.vehicleDirty = true;
  impl_->Queue(body);
}

bool PhysicsWorld::WheelPose(const WheelCollider& wheel, Vec3& position, Quat& rotation) const {
  Rigidbody* rb = wheel.attachedRigidbody();
  if (!rb) return false;
  Rigidbody::Body& b = rb->body();
  if (!b.vehicle || wheel.index() < 0 || wheel.index() >= b.vehicle->getNumWheels()) return false;
  // Bullet's pose update forgets whether the wheel touched the ground; keep that.
  btWheelInfo& info = b.vehicle->getWheelInfo(wheel.index());
  bool contact = info.m_raycastInfo.m_isInContact;
  b.vehicle->updateWheelTransform(wheel.index(), false);
  info.m_raycastInfo.m_isInContact = contact;
  const btTransform& t = b.vehicle->getWheelTransformWS(wheel.index());
  position = ToVec3(t.getOrigin());
  rotation = glm::normalize(ToQuat(t.getRotation()));
  return true;
}

bool PhysicsWorld::WheelGrounded(const WheelCollider& wheel) const {
  Rigidbody* rb = wheel.attachedRigidbody();
  if (!rb) return false;
  Rigidbody::Body& b = rb->body();
  if (!b.vehicle || wheel.index() < 0 || wheel.index() >= b.vehicle->getNumWheels()) return false;
  return b.vehicle->getWheelInfo(wheel.index()).m_raycastInfo.m_isInContact;
}

}  // namespace meander
