/*
 * Registers a wheel with the physics world while it is enabled, and asks that world for its pose
 * and ground contact once it is attached to a body.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace meander {

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  if (body_) {
    if (PhysicsWorld* w = scene().FindSystem<PhysicsWorld>()) {
      if (w->WheelPose(*this, position, rotation)) return;
    }
  }
  // Not simulated yet: at rest below the suspension's top.
  rotation = transform().rotation();
  // With an upright object at height 2 and a suspensionDistance of 0.3, the wheel's centre is at
  // 1.7.
  position = transform().position() - transform().up() * suspensionDistance;
}

bool WheelCollider::isGrounded() const {
  if (!body_) return false;
  PhysicsWorld* w = scene().FindSystem<PhysicsWorld>();
  return w && w->WheelGrounded(*this);
}

void WheelCollider::OnEnable() {
  scene().System<PhysicsWorld>().AddWheel(*this);
}

void WheelCollider::OnDisable() {
  if (PhysicsWorld* w = scene().FindSystem<PhysicsWorld>()) w->RemoveWheel(*this);
}

}  // namespace meander
