// The physics world and its step: the Bullet world, what is attached and refreshed before each
// step, the step itself, and the world's side of the components' calls.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsAllocator.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/WheelCollider.h"

namespace meander {

using physics::AbsScale;
using physics::ToBt;
using physics::ToQuat;
using physics::ToVec3;

namespace {

bool Near(const btTransform& x, const btTransform& y) {
  constexpr btScalar kEps = btScalar(1e-5);
  return (x.getOrigin() - y.getOrigin()).length2() < kEps * kEps &&
         std::abs(x.getRotation().dot(y.getRotation())) > btScalar(1) - kEps;
}

}  // namespace

PhysicsWorld::Impl::Impl(Scene& s) : scene(&s) {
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

void PhysicsWorld::Impl::Flush() {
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

void PhysicsWorld::Impl::Step(float dt) {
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
btDefaultCollisionConstructionInfo PhysicsWorld::Impl::PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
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

}  // namespace meander
