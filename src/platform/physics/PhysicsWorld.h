#pragma once
// The physics of one scene, on Bullet: rigid bodies, colliders, triggers and wheel colliders.
//
// Each fixed step of the frame loop (0.02 s of game time, none at time scale 0):
//   1. newly enabled colliders and wheels join their bodies (or become static or triggers);
//      bodies of destroyed objects leave the simulation;
//   2. forces accumulated since the last step are applied, wheel inputs are read;
//   3. Bullet steps once by the step's length;
//   4. forces are cleared and every moving object takes its body's pose;
//   5. collision entries (once per new touching pair, to both objects) and trigger entries
//      (once per overlap start, to the trigger's object and to the other object) are
//      delivered to the objects' components.
// Handlers may create and destroy objects; what they create joins the next step.

#include <memory>

#include "platform/core/Math.h"
#include "platform/core/SceneSystem.h"

namespace meander {

class Collider;
class Rigidbody;
class WheelCollider;

class PhysicsWorld : public SceneSystem {
 public:
  static constexpr float kDefaultGravity = -9.81f;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;

  Vec3 gravity() const;
  void SetGravity(Vec3 g);
  /// Bullet steps taken since the scene started.
  long stepCount() const;
  /// Collision objects in the simulation: bodies, static colliders, triggers.
  int bodyCount() const;

  // Component side.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddWheel(WheelCollider& wheel);
  void RemoveWheel(WheelCollider& wheel);
  /// Attaches what was enabled since the last step (runs at the start of every step).
  void Flush();
  /// The body's Bullet pose was changed in code; take the object's pose.
  void OnBodyMoved(Rigidbody& body);
  /// Mass, drag, ... changed; `frameMoved` when the centre of mass moved.
  void OnBodyPropertiesChanged(Rigidbody& body, bool frameMoved);
  /// The wheel's pose from the simulation (see WheelCollider::GetWorldPose).
  bool WheelPose(const WheelCollider& wheel, Vec3& position, Quat& rotation) const;
  bool WheelGrounded(const WheelCollider& wheel) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace meander
