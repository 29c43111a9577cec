/*
 * Each frame applies the forward force whatever the input, holds the wheels straight and turns the
 * vertical axis into torque for the driven pair.
 */
#include "vehicles/TrafficCar_Wheel.h"

#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace meander {

void TrafficCar_Wheel::Start() {
  car = GetComponent<Rigidbody>();
  if (car && COM) car->SetCenterOfMass(COM->transform().localPosition());
}

void TrafficCar_Wheel::Update() {
  // Not scaled by the frame time.
  if (car) car->AddForce(transform().forward() * moveSpeed);
  // A short list or an empty handle gives null, so a car with fewer wheels still runs.
  auto wheel = [this](std::size_t i) -> WheelCollider* {
    return i < wheel_Colliders.size() ? wheel_Colliders[i].get() : nullptr;
  };
  for (std::size_t i : {2u, 3u, 0u, 1u}) {
    if (WheelCollider* w = wheel(i)) w->steerAngle = 0.0f;
  }
  const float torque = world().input().GetAxis("Vertical") * moveSpeed;
  for (std::size_t i : {2u, 3u}) {
    // The limits assume moveSpeed is not negative.
    if (WheelCollider* w = wheel(i)) w->motorTorque = math::Clamp(torque, -moveSpeed, moveSpeed);
  }
}

}  // namespace meander
