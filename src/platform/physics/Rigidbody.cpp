/*
 * Holds a rigid body's settings on the component and passes them to the physics world while the
 * body is registered there. Setters store a value, then report it through PropertiesChanged, which
 * does nothing outside a world. Velocities skip that route and go straight to the Bullet body,
 * which exists from Awake, while forces only pile up here until ClearPendingForces. Awake builds
 * the Bullet objects, OnEnable registers them, and disabling or destruction takes them out.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace meander {

using physics::ToBt;
using physics::ToVec3;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // Bullet holds plain pointers, so a body still registered must leave the world before body_
  // frees it.
  if (body_ && body_->world && body_->registered) body_->world->RemoveBody(*this);
}

PhysicsWorld* Rigidbody::World() const {
  return body_ && body_->registered ? body_->world : nullptr;
}

void Rigidbody::PropertiesChanged(bool frameMoved) {
  if (PhysicsWorld* w = World()) w->OnBodyPropertiesChanged(*this, frameMoved);
}

void Rigidbody::SetMass(float mass) {
  // Bullet treats a mass of 0 as a static body, so SetMass(0) stores 1e-6 instead.
  mass_ = std::max(mass, 1e-6f);
  PropertiesChanged(false);
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  PropertiesChanged(false);
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  PropertiesChanged(false);
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
  // Only this setter reports a moved frame, so an unchanged centre returns early.
  if (local == centerOfMass_) return;
  centerOfMass_ = local;
  PropertiesChanged(true);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  PropertiesChanged(false);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  PropertiesChanged(false);
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  PropertiesChanged(false);
}

Vec3 Rigidbody::velocity() const {
  return body_ ? ToVec3(body_->rigid->getLinearVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(Vec3 v) {
  // Before Awake the value is dropped, not kept for later.
  if (!body_ || kinematic_) return;
  body_->rigid->setLinearVelocity(ToBt(v));
  // Setting a velocity does not wake a sleeping Bullet body.
  body_->rigid->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return body_ ? ToVec3(body_->rigid->getAngularVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (!body_ || kinematic_) return;
  body_->rigid->setAngularVelocity(ToBt(w));
  body_->rigid->activate(true);
}

void Rigidbody::AddForce(Vec3 force) {
  force_ += force;
}

void Rigidbody::AddTorque(Vec3 torque) {
  torque_ += torque;
}

void Rigidbody::Awake() {
  body_ = std::make_unique<Body>();
  body_->record.kind = physics::ObjectRecord::Kind::Body;
  body_->record.body = this;
  body_->compound = std::make_unique<btCompoundShape>(false, 4);
  // The compound has no children yet, so no inertia can come from its shape; the mass fills each
  // axis.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, body_->compound.get(),
                                                btVector3(mass_, mass_, mass_));
  body_->rigid = std::make_unique<btRigidBody>(info);
  body_->rigid->setUserPointer(&body_->record);
  body_->colliders.reserve(4);
}

void Rigidbody::OnEnable() {
  if (!body_) return;
  PhysicsWorld& w = scene().System<PhysicsWorld>();
  body_->world = &w;
  w.AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = World()) w->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
  if (PhysicsWorld* w = World()) w->RemoveBody(*this);
}

}  // namespace meander
