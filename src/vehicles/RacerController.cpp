#include "vehicles/RacerController.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Log.h"
#include "platform/time/Time.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/RunControl.h"
#include "state/SceneNames.h"
#include "state/TimeScale.h"
#include "vehicles/FrontCrash.h"
#include "vehicles/InputSystem.h"

namespace meander {

namespace {
// Below the road and any roadside ground: only a car that has gone over the edge is this low.
constexpr float kFallenOffBelow = -20.0f;
// The joystick's hard brake, and where a press of it ends.
constexpr float kHardBrake = -0.75f;
constexpr float kBrakeReleased = -0.5f;
// Tyres only squeal when there is speed to lose: this share of the top drive.
constexpr float kSkidFromDrive = 0.4f;
}  // namespace

void RacerController::Awake() {
  // A car is created where the game runs at the playing speed; its speeds are tuned for it. In
  // a stage the run owns the speed: whatever holds the game still (an ad that opened as the start
  // sequence ended) goes on holding it, and the car waits with the rest.
  if (!scene().FindFirst<RunControl>()) TimeScale::Play();
  racerMode = SettingsStore::GetInt(Consts::KEY_REALISTIC_CONTROL, 0) == 3 ? RacerMode::Realistic
                                                                           : RacerMode::Simple;
  // The wheel model needs its four wheels; a car built without them drives the simple way.
  if (racerMode == RacerMode::Realistic) {
    int wheels = 0;
    for (const auto& w : wheel_Colliders)
      wheels += w ? 1 : 0;
    if (wheels < 4) racerMode = RacerMode::Simple;
  }
  if (scene_names::IsGarageScene(world().activeSceneName())) {
    if (auto* audio = GetComponent<AudioSource>()) audio->Stop();
    SetEnabled(false);
  }
  maxStartSpeed = moveSpeed;
  isStartGame = false;
  moveSpeed = 0.0f;
}

void RacerController::Start() {
  if (boostParticle1) bp1 = boostParticle1->emission();
  if (boostParticle2) bp2 = boostParticle2->emission();
  SetBoostEffects(false);
  rigid = GetComponent<Rigidbody>();
  sounds_ = scene().FindFirst<SoundManager>();
  if (rigid && COM) rigid->SetCenterOfMass(COM->transform().localPosition());
  if (racerMode == RacerMode::Realistic) {
    maxPowerTemp = maxPower;
  } else {
    moveSpeedTemp = moveSpeed;
    rotationTemp = rigid ? rigid->transform().rotation() : transform().rotation();
  }
}

void RacerController::Update() {
  const float dt = Time::deltaTime();
  if (racerMode == RacerMode::Realistic) {
    UpdateRealistic(dt);
  } else {
    UpdateSimple(dt);
  }
}

void RacerController::SetBoostEffects(bool on) {
  bp1.SetEnabled(on);
  bp2.SetEnabled(on);
}

void RacerController::UpdateRealistic(float dt) {
  const Vec3 forward = transform().forward();
  // The force uses maxPower as it stood before this frame's reassignment.
  if (Boost) {
    SetBoostEffects(true);
    if (rigid) rigid->AddForce(forward * maxPower * 10.0f * dt);
    maxPower = maxPowerTemp * 10.0f;
  } else {
    SetBoostEffects(false);
    if (rigid) rigid->AddForce(forward * maxPower * dt);
    maxPower = maxPowerTemp;
  }
  for (std::size_t i = 0; i < 2 && i < wheel_Colliders.size(); ++i) {
    if (wheel_Colliders[i]) {
      wheel_Colliders[i]->steerAngle = math::Clamp(maxSteer * steerInput, -maxSteer, maxSteer);
    }
  }
  for (std::size_t i = 2; i < 4 && i < wheel_Colliders.size(); ++i) {
    if (wheel_Colliders[i]) {
      wheel_Colliders[i]->motorTorque = math::Clamp(maxPower * motorInput, -maxPower, maxPower);
    }
  }
  WheelAlign();
  // The wheel model has no side limits: a car steered off the road falls and can never come
  // back, so its run is lost rather than left falling for ever.
  if (transform().position().y < kFallenOffBelow) {
    auto* crash = GetComponent<FrontCrash>();
    if (crash && !crash->isFinishedGame) {
      Log::Info("the car has left the road: the run is lost");
      crash->FinishGame(false);
    }
  }
}

void RacerController::Tilt(float toward, float dt) {
  if (!carBody) return;
  Transform& body = carBody->transform();
  Quat q = body.rotation();
  float z = math::Lerp(q.z, toward, dt);
  body.SetRotation(glm::normalize(math::MakeQuat(q.x, q.y, z, 1.0f)));
}

void RacerController::UpdateSimple(float dt) {
  const Vec3 d = rigid ? rigid->transform().forward() : transform().forward();
  if (Boost) {
    if (rigid) rigid->AddForce(d * moveSpeedTemp * 2.0f * dt);
    SetBoostEffects(true);
  } else {
    if (rigid) rigid->AddForce(d * moveSpeed * dt);
    SetBoostEffects(false);
  }
  // Only the sign of the steering counts; the right direction is taken in the car's own axes.
  if (steerInput > 0.0f) {
    transform().Translate(transform().right() * dt * 5.3f, Space::Self);
    Tilt(-recoilValue, dt);
  }
  if (steerInput < 0.0f) {
    transform().Translate(transform().right() * dt * -5.3f, Space::Self);
    Tilt(recoilValue, dt);
  }
  Vec3 p = transform().position();
  float x = p.x;
  if (x < leftPositionLimit) x = leftPositionLimit;
  if (x > rightPositionLimit) x = rightPositionLimit;
  if (x != p.x) transform().SetPosition(Vec3(x, p.y, p.z));
  transform().SetRotation(rotationTemp);
  if (carBody) {
    Transform& body = carBody->transform();
    body.SetRotation(math::Nlerp(body.rotation(), transform().rotation(), dt * recoilSpeed));
  }
}

void RacerController::updateSpeed(float joystickVertical) {
  if (!isStartGame) return;
  CheckSkid(joystickVertical);
  const float v = joystickVertical;
  float r = v >= -0.25f ? 2.0f : (v >= kHardBrake ? -0.25f : -2.0f);
  if (moveSpeed <= 0.0f && r > 0.0f) r = 0.2f;
  moveSpeed += Time::deltaTime() * maxStartSpeed * r;
  moveSpeed = std::max(std::min(moveSpeed, maxStartSpeed), 1.0f);
  if (rigid) {
    Vec3 vel = rigid->velocity();
    if (vel.z < 0.5f) {
      vel.z += 0.5f;
      rigid->SetVelocity(vel);
    }
  }
}

void RacerController::CheckSkid(float joystickVertical) {
  if (joystickVertical >= kBrakeReleased) {
    hardBraking_ = false;
    return;
  }
  if (hardBraking_ || joystickVertical >= kHardBrake) return;
  hardBraking_ = true;
  // Judged on the drive before this frame's braking takes any of it away.
  if (moveSpeed < kSkidFromDrive * maxStartSpeed) return;
  if (!sounds_) sounds_ = scene().FindFirst<SoundManager>();
  if (sounds_) sounds_->PlaySkidSE();
}

void RacerController::StartGame() {
  isStartGame = true;
  if (auto* input = scene().FindFirst<InputSystem>()) input->FindAndSetCarController();
}

void RacerController::WheelAlign() {
  for (std::size_t i = 0; i < wheel_Colliders.size(); ++i) {
    if (!wheel_Colliders[i] || i >= wheel_Transforms.size() || !wheel_Transforms[i]) continue;
    Vec3 position;
    Quat rotation;
    wheel_Colliders[i]->GetWorldPose(position, rotation);
    wheel_Transforms[i]->transform().SetPositionAndRotation(position, rotation);
  }
}

}  // namespace meander
