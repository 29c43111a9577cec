#pragma once
// A wheel of a vehicle: a suspension ray from this object's position straight down the body's
// up axis, on the rigid body of an ancestor (Bullet's raycast vehicle). The wheels of one body
// form one vehicle; their order is the order in which they were enabled.
//
// The suspension's top is at this object's position; at rest the wheel's centre hangs
// `suspensionDistance` below it. Forward is the body's +z, right its +x: a positive steerAngle
// turns toward +x, a positive motorTorque drives toward +z.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class Rigidbody;

class WheelCollider : public Component {
 public:
  float radius = 0.5f;
  /// Rest length of the suspension.
  float suspensionDistance = 0.3f;
  /// Spring rate per unit of the body's mass (Bullet scales suspension forces by the mass).
  float suspensionStiffness = 30.0f;
  /// Damping while the spring extends and while it compresses, per unit of mass.
  float suspensionDamping = 4.4f;
  float suspensionCompression = 2.3f;
  /// Grip: the largest friction impulse relative to the wheel's load.
  float frictionSlip = 10.5f;
  /// How much sideways forces roll the body (0 none, 1 fully).
  float rollInfluence = 0.1f;
  float maxSuspensionForce = 1.0e6f;

  /// Steering angle in degrees about the body's up axis.
  float steerAngle = 0.0f;
  /// Drive torque; pushes with motorTorque / radius at the contact.
  float motorTorque = 0.0f;
  /// Braking torque, of the same unit as motorTorque.
  float brakeTorque = 0.0f;

  /// The simulated wheel's world position and rotation (steering and spin included); before
  /// the wheel is simulated, its rest pose below this object.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  /// Touched the ground in the last physics step.
  bool isGrounded() const;
  /// The rigid body the wheel belongs to, or nullptr while it is not attached.
  Rigidbody* attachedRigidbody() const { return body_; }

  void OnEnable() override;
  void OnDisable() override;

  // Physics side.
  void Attach(Rigidbody* body, int index) {
    body_ = body;
    index_ = index;
  }
  int index() const { return index_; }

 private:
  Rigidbody* body_ = nullptr;
  int index_ = -1;
};

}  // namespace meander
