// The physics world's colliders: a collider becomes a child shape of the nearest body above it, a
// static body or a trigger volume, and follows its object when moved in code.

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace meander {

using physics::AbsScale;
using physics::ObjectRecord;
using physics::ToBt;

void PhysicsWorld::Impl::Pend(Collider& c) {
  Collider::State& s = c.state();
  if (s.pending) return;
  s.pending = true;
  pending.push_back(&c);
}

void PhysicsWorld::Impl::Attach(Collider& c) {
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

void PhysicsWorld::Impl::Detach(Collider& c) {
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

void PhysicsWorld::Impl::AddCollider(Collider& c) {
  Collider::State& s = c.state();
  if (s.registered) return;
  s.registered = true;
  Pend(c);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
  Collider::State& s = c.state();
  if (!s.registered) return;
  s.registered = false;
  if (s.pending) {
    std::erase(pending, &c);
    s.pending = false;
  }
  Detach(c);
}

void PhysicsWorld::Impl::ColliderMoved(Collider& c) {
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

}  // namespace meander
