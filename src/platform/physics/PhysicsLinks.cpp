// The links between objects and the physics world: an object's transform, moved in code, moves
// its body and colliders.

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace meander {

void PhysicsLink::OnTransformChanged() {
  impl->Moved(*this);
}

PhysicsLink& PhysicsWorld::Impl::Link(GameObject& object) {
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

void PhysicsWorld::Impl::Unlink(GameObject& object, Rigidbody* body, Collider* collider) {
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

void PhysicsWorld::Impl::Moved(PhysicsLink& link) {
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

}  // namespace meander
