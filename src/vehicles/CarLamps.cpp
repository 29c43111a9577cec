/*
 * Turns the car's speeds and warning state into three flags each frame, then writes them to the
 * lamp meshes, glows and hazard lights. Start looks up the car and its body; without a car, Update
 * leaves flags and lamps as they were.
 */
#include "vehicles/CarLamps.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/time/Time.h"
#include "vehicles/TrafficCar.h"

namespace meander {

namespace {

void Show(MeshRenderer* lamp, bool lit, float litEmission, float offEmission, float offTint) {
  if (!lamp) return;
  lamp->emission = lit ? litEmission : offEmission;
  lamp->color = Vec3(lit ? 1.0f : offTint);
}

void Glow(const std::vector<Handle<ParticleEmitter>>& glows, bool lit) {
  for (const Handle<ParticleEmitter>& g : glows) {
    if (g) g->emitting = lit;
  }
}

}  // namespace

void CarLamps::Start() {
  car_ = GetComponent<TrafficCar>();
  body_ = GetComponent<Rigidbody>();
}

void CarLamps::Update() {
  TrafficCar* car = car_.get();
  if (!car) return;
  // Still rolling forward: a car that is about to back up brakes first.
  float forwardSpeed = 0.0f;
  if (Rigidbody* body = body_.get())
    forwardSpeed = glm::dot(body->velocity(), transform().forward());
  reversing_ = car->isActive && car->moveSpeed < 0.0f;
  // For an active car with a normalSpeed of 20 the lamps light below 18. At a moveSpeed of -5 they
  // stay lit beside the reversing lamps only while the body still rolls forward faster than 0.5;
  // without a body forwardSpeed is 0.
  braking_ = car->isActive && car->moveSpeed < car->normalSpeed * 0.9f &&
             (car->moveSpeed >= 0.0f || forwardSpeed > 0.5f);
  if (car->IsWarning()) {
    // Tested before the clock advances, so a warning starts lit at 0; with a period of 0.5, 0.3 is
    // dark and 0.6 lit again.
    hazardLit_ = std::fmod(hazardClock_, hazardPeriod) < hazardPeriod * 0.5f;
    hazardClock_ += Time::deltaTime();
  } else {
    hazardLit_ = false;
    hazardClock_ = 0.0f;
  }
  Show(brakeLamps.get(), braking_, litEmission, tailEmission, tailTint);
  Show(reverseLamps.get(), reversing_, litEmission, 0.0f, unlitTint);
  Show(indicatorLeft.get(), hazardLit_, litEmission, 0.0f, unlitTint);
  Show(indicatorRight.get(), hazardLit_, litEmission, 0.0f, unlitTint);
  Glow(brakeGlows, braking_);
  Glow(reverseGlows, reversing_);
  Glow(hazardGlows, hazardLit_);
  for (const Handle<Light>& l : hazardLights) {
    if (l) l->intensity = hazardLit_ ? hazardLightIntensity : 0.0f;
  }
}

}  // namespace meander
