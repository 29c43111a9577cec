// The physics world's wheel colliders: a body's wheels make one Bullet raycast vehicle, whose
// suspension rays are cast here.

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/WheelCollider.h"

namespace meander {

using physics::ToQuat;
using physics::ToVec3;

namespace {

// Where a suspension ray first enters a shape, as a fraction of the ray. Boxes are met exactly
// (a road is one long box, and Bullet's general ray cast loses precision on shapes that much
// larger than the ray); compounds are searched child by child; other shapes go to Bullet.
bool RayEnter(const btVector3& from, const btVector3& to, const btCollisionObject* object,
              const btCollisionShape* shape, const btTransform& t, btScalar& fraction,
              btVector3& normal) {
  // The outputs are written only on a hit, so callers must not read fraction or normal after a
  // false return.
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto* box = static_cast<const btBoxShape*>(shape);
      btVector3 h = box->getHalfExtentsWithMargin();
      // The ray is taken into the box's own space, where the faces lie at -h and +h on each axis.
      // A rigid transform keeps fractions along the ray, so the result needs no conversion back.
      btTransform inv = t.inverse();
      btVector3 o = inv(from);
      btVector3 d = inv(to) - o;
      btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
      int axis = -1;
      btScalar side = 0;
      for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces: it misses if it starts outside them, and
        // otherwise the axis sets no limit. This also avoids dividing by almost zero.
        if (btFabs(d[i]) < SIMD_EPSILON) {
          if (o[i] < -h[i] || o[i] > h[i]) return false;
          continue;
        }
        btScalar t1 = (-h[i] - o[i]) / d[i];
        btScalar t2 = (h[i] - o[i]) / d[i];
        btScalar s = -1;
        // Going in the negative direction, the ray meets the +h face first. With h = 1, o = 3 and
        // d = -4, t1 = 1 and t2 = 0.5; after the swap the ray enters at 0.5 through the + face, so
        // s = 1.
        if (t1 > t2) {
          std::swap(t1, t2);
          s = 1;
        }
        // The ray is inside the box only once it is between the faces on all axes, so the latest
        // entry and the earliest exit count. The axis of the latest entry gives the face that was
        // hit.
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
        // The call comes first in the condition because f is set only on a hit. fraction is
        // likewise compared only once a child has filled it, which is what any guards.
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
      // Bullet's broadphase uses the inverse direction, its signs and the length to test bounding
      // boxes along the ray. A zero component gets a huge inverse instead of a division by zero. A
      // ray 0.6 straight down gives an inverse y of -1, a sign of 1 there and a length of 0.6.
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
    }
    m_lambda_max = dir.dot(to - from);
  }
  // Returns true whatever it finds, so the search goes on: candidates need not come nearest first,
  // and best keeps the closest hit so far.
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self_ || !object->hasContactResponse()) return true;
    // Both directions of the filter are tested here, because the broadphase hands over candidates
    // by bounds alone. Triggers drop out, as their group is not in kMaskWheelRay.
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
  // A hit must be below this, so a surface exactly at the ray's end does not count.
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
    // A null return tells the vehicle that the wheel is in the air; result is then left untouched.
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

}  // namespace

void PhysicsWorld::Impl::PendWheel(WheelCollider& w) {
  if (std::find(pendingWheels.begin(), pendingWheels.end(), &w) == pendingWheels.end()) {
    pendingWheels.push_back(&w);
  }
}

void PhysicsWorld::Impl::AttachWheel(WheelCollider& w) {
  Rigidbody* rb = NearestBody(w.gameObject());
  // Without a body the wheel stays unattached, and as Flush empties the pending list, it is tried
  // again only after another PendWheel.
  if (!rb) return;
  Rigidbody::Body& b = rb->body();
  b.wheels.push_back(&w);
  // A wheel's index is its place in b.wheels, and RebuildVehicle adds the wheels in that order, so
  // the same number addresses it in the Bullet vehicle.
  w.Attach(rb, static_cast<int>(b.wheels.size()) - 1);
  b.vehicleDirty = true;
  Queue(*rb);
}

void PhysicsWorld::Impl::DetachWheel(WheelCollider& w) {
  Rigidbody* rb = w.attachedRigidbody();
  if (!rb) return;
  Rigidbody::Body& b = rb->body();
  std::erase(b.wheels, &w);
  // Closes the gap in the numbering: when wheel 1 of 0 to 3 leaves, the old 2 and 3 become 1 and
  // 2.
  for (std::size_t i = 0; i < b.wheels.size(); ++i)
    b.wheels[i]->Attach(rb, static_cast<int>(i));
  w.Attach(nullptr, -1);
  b.vehicleDirty = true;
  Queue(*rb);
}

void PhysicsWorld::Impl::RebuildVehicle(Rigidbody& rb) {
  Rigidbody::Body& b = rb.body();
  b.vehicleDirty = false;
  if (b.vehicle) {
    // The world holds a plain pointer to the vehicle, so it must be removed there before it is
    // destroyed.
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
    // One tuning object serves all wheels: addWheel copies its values into the wheel's info, so it
    // can be refilled each time round.
    tuning.m_suspensionStiffness = w.suspensionStiffness;
    tuning.m_suspensionCompression = w.suspensionCompression;
    tuning.m_suspensionDamping = w.suspensionDamping;
    tuning.m_frictionSlip = w.frictionSlip;
    tuning.m_maxSuspensionForce = w.maxSuspensionForce;
    // Bullet takes this in centimetres: a distance of 0.3 gives 30, and anything under 0.01 is
    // raised to give 1.
    tuning.m_maxSuspensionTravelCm = std::max(w.suspensionDistance, 0.01f) * 100.0f;
    btTransform at = ChildPose(rb, w.transform().position(), w.transform().rotation());
    // Only the wheel's position is taken from its object; the suspension direction and axle are
    // fixed in the body's frame. The first two wheels in the list are marked as front wheels,
    // wherever they sit.
    btWheelInfo& info =
        b.vehicle->addWheel(at.getOrigin(), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            w.suspensionDistance, w.radius, tuning, i < 2);
    info.m_rollInfluence = w.rollInfluence;
    w.Attach(&rb, static_cast<int>(i));
  }
  // Puts the suspension at rest length and works out each wheel's transform, so that WheelPose has
  // a usable state before the next step has cast any ray.
  b.vehicle->resetSuspension();
  for (int i = 0; i < b.vehicle->getNumWheels(); ++i)
    b.vehicle->updateWheelTransform(i, false);
  // Keeps the body from falling asleep, since Step sets engine force, steering and brakes without
  // waking it.
  b.rigid->forceActivationState(DISABLE_DEACTIVATION);
  if (b.inWorld) world.addAction(b.vehicle.get());
}

bool PhysicsWorld::WheelPose(const WheelCollider& wheel, Vec3& position, Quat& rotation) const {
  Rigidbody* rb = wheel.attachedRigidbody();
  if (!rb) return false;
  Rigidbody::Body& b = rb->body();
  // A wheel can be attached before its vehicle is built in Flush, or have an index the current
  // vehicle lacks. The outputs are then left as they were.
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
  // The result of the wheel's last suspension ray. After a rebuild it is false until a step casts
  // the rays again.
  return b.vehicle->getWheelInfo(wheel.index()).m_raycastInfo.m_isInContact;
}

}  // namespace meander
