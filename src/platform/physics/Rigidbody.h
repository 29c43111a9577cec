#pragma once
// A rigid body: makes its object move under forces, gravity and contacts. Its shape is made of
// the colliders on its object and on descendants that have no rigid body of their own.
//
// Lifecycle:
//   1. Set the properties (mass, drag, ...) on the template or after creation; a body exists from
//      Awake and joins the physics world when enabled.
//   2. Forces added with AddForce accumulate and act during the next physics step only, then
//      are cleared; a force added in a frame without a step waits for the next one.
//   3. After every step the object's pose follows the body (without moving it back in code).
//      Moving the object in code moves the body at once and keeps its velocity.
//   4. Destroying the object takes the body out of the simulation at once.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class PhysicsWorld;

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  /// Mass in the game's mass unit (a force F accelerates the body by F / mass).
  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear drag per second: each step first multiplies the velocity by 1 - drag * dt (never
  /// below 0), then its forces act, so a constant force F ends at the speed F / (mass * drag).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  /// Angular drag per second, applied to the angular velocity as drag is to the velocity.
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  /// Centre of mass in the object's own axes (default: the object's origin).
  Vec3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vec3 local);
  /// A kinematic body follows its transform only; forces and contacts do not move it.
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  /// No rotation from contacts or torques.
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);

  /// Linear velocity in world units per second of game time.
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  /// Angular velocity in radians per second, world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);

  /// Adds a force in the mass-dependent mode: over the next physics step it changes the
  /// velocity by force / mass * step. Forces accumulate until that step.
  void AddForce(Vec3 force);
  /// Adds a torque (world axes) for the next physics step, accumulated like forces.
  void AddTorque(Vec3 torque);
  /// Force and torque waiting for the next physics step.
  Vec3 pendingForce() const { return force_; }
  Vec3 pendingTorque() const { return torque_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Physics side.
  struct Body;
  bool hasBody() const { return body_ != nullptr; }
  Body& body() const { return *body_; }
  void ClearPendingForces() {
    force_ = Vec3(0.0f);
    torque_ = Vec3(0.0f);
  }

 private:
  PhysicsWorld* World() const;
  void PropertiesChanged(bool frameMoved);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  Vec3 centerOfMass_{0.0f};
  bool kinematic_ = false;
  bool freezeRotation_ = false;
  bool useGravity_ = true;
  Vec3 force_{0.0f};
  Vec3 torque_{0.0f};
  std::unique_ptr<Body> body_;
};

}  // namespace meander
