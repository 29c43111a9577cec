// The physics world's rigid bodies: their poses, their mass and surface as Bullet sees them, and
// their joining and leaving the simulation, with the colliders and wheels below them.

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Time.h"

namespace meander {

using physics::AbsScale;
using physics::ToBt;

namespace physics {

// Finds the Bullet damping that makes one step scale velocity by 1 - drag * step. With drag 1 and
// a step of 0.02 the factor is 0.98, so the damping is 1 - 0.98^50, about 0.636, and Bullet's (1 -
// 0.636)^0.02 gives 0.98 back.
float DampingForDrag(float drag, float step) {
  if (drag <= 0.0f || step <= 0.0f) return 0.0f;
  // Bullet multiplies by (1 - damping)^step before the step's forces act.
  float keep = 1.0f - drag * step;
  // Drag strong enough to stop the body within one step becomes full damping; a negative base
  // would make pow return NaN.
  if (keep <= 0.0f) return 1.0f;
  return 1.0f - std::pow(keep, 1.0f / step);
}

}  // namespace physics

// Bullet puts a body's origin at its centre of mass, so the offset is scaled and turned into world
// space. It uses the scale cached in the body, which must be set first.
btTransform PhysicsWorld::Impl::BodyPose(const Rigidbody& rb) {
  const Transform& t = rb.transform();
  Quat r = t.rotation();
  Vec3 p = t.position() + r * (rb.centerOfMass() * rb.body().scale);
  return ToBt(p, r);
}

// Gives a world pose relative to the body's centre of mass, as the compound's children need. With
// the body unrotated at the origin, scale 1 and the centre of mass at y = -0.5, a collider at y =
// 1 gets a local y of 1.5.
btTransform PhysicsWorld::Impl::ChildPose(const Rigidbody& rb, Vec3 worldPos, Quat worldRot) {
  const Transform& t = rb.transform();
  Quat inv = glm::conjugate(t.rotation());
  Vec3 local = inv * (worldPos - t.position()) - rb.centerOfMass() * rb.body().scale;
  return ToBt(local, glm::normalize(inv * worldRot));
}

// Starts at the object itself and climbs. Bodies that are not registered are passed over, so
// AddBody() and RemoveBody() must set that flag before they ask for new owners.
Rigidbody* PhysicsWorld::Impl::NearestBody(const GameObject& start) {
  for (const Transform* t = &start.transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
    if (rb && rb->hasBody() && rb->body().registered) return rb;
  }
  return nullptr;
}

// The queued flag keeps a body from entering the refresh list twice.
void PhysicsWorld::Impl::Queue(Rigidbody& rb) {
  Rigidbody::Body& b = rb.body();
  if (b.queued || !b.registered) return;
  b.queued = true;
  refresh.push_back(&rb);
}

void PhysicsWorld::Impl::ApplyProperties(Rigidbody& rb) {
  Rigidbody::Body& b = rb.body();
  btRigidBody& r = *b.rigid;
  // Bullet reads zero mass as immovable, which suits a kinematic body; the floor keeps a dynamic
  // one from turning static by accident.
  float mass = rb.isKinematic() ? 0.0f : std::max(rb.mass(), 1e-6f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) {
    if (b.compound->getNumChildShapes() > 0) {
      b.compound->calculateLocalInertia(mass, inertia);
    } else {
      // An empty compound has no shape to derive inertia from; a zero inertia would leave the body
      // unable to turn under torque.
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
  // The flag stops Bullet from giving the body the world's gravity when it is added.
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

void PhysicsWorld::Impl::InsertBody(Rigidbody& rb) {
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

void PhysicsWorld::Impl::ExtractBody(Rigidbody& rb) {
  Rigidbody::Body& b = rb.body();
  if (!b.inWorld) return;
  if (b.vehicle) world.removeAction(b.vehicle.get());
  world.removeRigidBody(b.rigid.get());
  PurgePairs(b.rigid.get());
  b.inWorld = false;
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
  Rigidbody::Body& b = rb.body();
  if (b.registered) return;
  b.registered = true;
  bodies.push_back(&rb);
  Link(rb.gameObject()).body = &rb;
  // The scale must be cached before BodyPose() reads it.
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
    // Pending colliders look up their nearest body when they are attached, so they need no move.
    if (!s.registered || s.pending) continue;
    // A trigger is never a child shape, so its body is kept in follow instead. A static collider
    // has neither and is always moved on to the new body.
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

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
  Rigidbody::Body& b = rb.body();
  if (!b.registered) return;
  ExtractBody(rb);
  // Cleared before anything is handed on: NearestBody() now skips this body, and the Queue() calls
  // made by Detach() below cannot put it back in the refresh list.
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
    // Detach() removes the collider from this list, which ends the loop; taking the last one means
    // no other child has to change index.
    Collider* c = b.colliders.back();
    Detach(*c);
    if (c->state().registered) Pend(*c);
  }
  // Triggers keep their own collision object and only need a new body to follow.
  for (Collider* c : triggers) {
    if (c->state().follow == &rb) c->state().follow = NearestBody(c->gameObject());
  }
  Unlink(rb.gameObject(), &rb, nullptr);
}

void PhysicsWorld::OnBodyPropertiesChanged(Rigidbody& body, bool frameMoved) {
  Rigidbody::Body& b = body.body();
  if (!b.registered) return;
  // Bullet's flag still holds the old state, so it has to be read before ApplyProperties()
  // overwrites it.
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
  // Child poses are relative to the centre of mass, so they are marked stale and the body is
  // queued for a refresh.
  b.posesDirty = true;
  if (!b.wheels.empty()) b.vehicleDirty = true;
  impl_->Queue(body);
}

}  // namespace meander
