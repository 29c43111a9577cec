#include "vehicles/LostWheels.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/time/Time.h"

namespace meander {

namespace {

void Show(GameObject* wheel, bool shown) {
  if (!wheel) return;
  // Switched off rather than deactivated: that costs nothing in the middle of play.
  if (auto* r = wheel->GetComponent<MeshRenderer>()) r->SetEnabled(shown);
}

}  // namespace

bool LostWheels::LetGo(Loss& loss) {
  if (wheels.empty()) return false;
  if (!rested_ && body) {
    bodyRest_ = body->transform().localPosition();
    bodyRestRotation_ = body->transform().localRotation();
    rested_ = true;
  }
  if (lost_ >= static_cast<int>(wheels.size())) {
    for (const Handle<GameObject>& w : wheels)
      Show(w.get(), true);
    lost_ = 0;
  }
  const std::size_t i = static_cast<std::size_t>(lost_);
  GameObject* wheel = wheels[i].get();
  ++lost_;
  Show(wheel, false);
  SetDown();
  sparkLeft_ = sparkSeconds;
  Spark(true);
  if (!wheel) return true;  // a wheel gone with its object leaves a corner to sit on all the same

  const Transform& car = transform();
  const float side = wheel->transform().localPosition().x < 0.0f ? -1.0f : 1.0f;
  loss.outward = car.right() * side;
  loss.position = wheel->transform().position() + loss.outward * clearance;
  loss.rotation = wheel->transform().rotation();
  return true;
}

void LostWheels::Update() {
  if (sparkLeft_ <= 0.0f) return;
  sparkLeft_ -= Time::deltaTime();
  if (sparkLeft_ <= 0.0f) Spark(false);
}

void LostWheels::Spark(bool on) {
  for (std::size_t i = 0; i < sparks.size(); ++i) {
    if (sparks[i]) sparks[i]->emitting = on && static_cast<int>(i) < lost_;
  }
}

void LostWheels::SetDown() {
  // A plane through the corners: each one without its wheel sits cornerDrop lower, its two
  // neighbours half that and the far corner not at all. The planes of several losses add up.
  float centre = 0.0f, alongX = 0.0f, alongZ = 0.0f;
  for (int i = 0; i < lost_ && i < static_cast<int>(wheels.size()); ++i) {
    const GameObject* wheel = wheels[static_cast<std::size_t>(i)].get();
    if (!wheel) continue;
    const Vec3 at = wheel->transform().localPosition();
    if (std::fabs(at.x) < 1e-4f || std::fabs(at.z) < 1e-4f) continue;
    centre -= cornerDrop * 0.5f;
    alongX -= cornerDrop * 0.25f / at.x;
    alongZ -= cornerDrop * 0.25f / at.z;
  }
  if (!body) return;
  // Rolled about the car's length and pitched about its width so the heights come out as the
  // plane's.
  const Quat tilt = math::AngleAxis(std::atan(alongX) * math::kRadToDeg, Vec3(0, 0, 1)) *
                    math::AngleAxis(-std::atan(alongZ) * math::kRadToDeg, Vec3(1, 0, 0));
  body->transform().SetLocalPosition(tilt * bodyRest_ + Vec3(0.0f, centre, 0.0f));
  body->transform().SetLocalRotation(tilt * bodyRestRotation_);
}

}  // namespace meander
