#pragma once
// A traffic car driven through four wheel colliders: a constant forward force plus motor torque
// on the rear wheels from the keyboard's "Vertical" axis (none without a keyboard).

#include <vector>

#include "platform/core/Component.h"

namespace meander {

class GameObject;
class Rigidbody;
class WheelCollider;

class TrafficCar_Wheel : public Component {
 public:
  /// Forward force and motor torque limit.
  float moveSpeed = 0.0f;
  Handle<Rigidbody> car;
  Handle<GameObject> COM;
  /// 0 and 1 in front, 2 and 3 driven.
  std::vector<Handle<WheelCollider>> wheel_Colliders;

 private:
  void Start() override;
  void Update() override;
};

}  // namespace meander
