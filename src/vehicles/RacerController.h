#pragma once
// The driving component of the player's car.
//
// On creation it sets the time scale to 2 and picks its driving model: Realistic (wheel
// colliders steer and drive, plus a fixed forward force) only when the settings store holds 3
// under "RealisticControl" and the car has four wheel colliders; otherwise Simple (a forward
// force whose size updateSpeed ramps, sideways moves at a fixed rate, a fixed heading and a
// tilting body). In a scene whose name contains "Garage" it switches itself off.
//
// StartGame() is called right after the car is created; until then updateSpeed does nothing.
// Braking hard (the joystick below -0.75) from speed sounds a skid once per press: the press
// ends when the joystick comes back above -0.5, so a finger resting near the edge does not
// squeal again and again.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/ParticleEmitter.h"
#include "state/Road.h"

namespace meander {

class GameObject;
class Rigidbody;
class SoundManager;
class WheelCollider;

enum class RacerMode : int { Simple = 0, Realistic = 1 };

class RacerController : public Component {
 public:
  RacerMode racerMode = RacerMode::Simple;
  Handle<Rigidbody> rigid;
  /// Realistic: forward force factor and motor torque limit.
  float maxPower = 0.0f;
  /// Realistic: largest steering angle of the front wheels, in degrees.
  float maxSteer = 0.0f;
  float steerSpeed = 30.0f;
  Handle<GameObject> COM;
  /// Realistic: 0 and 1 steer, 2 and 3 drive; each is mirrored onto its visible wheel.
  std::vector<Handle<WheelCollider>> wheel_Colliders;
  std::vector<Handle<GameObject>> wheel_Transforms;
  float steerInput = 0.0f;
  float motorInput = 0.0f;
  bool isMobile = true;
  bool Boost = false;
  Handle<ParticleEmitter> boostParticle1;
  Handle<ParticleEmitter> boostParticle2;
  ParticleEmitter::Emission bp1;
  ParticleEmitter::Emission bp2;
  float maxPowerTemp = 0.0f;
  std::vector<float> speedUpgrades;
  /// Simple: the drive value; on the template the top value, 0 once created.
  float moveSpeed = 0.0f;
  float maxStartSpeed = 0.0f;
  Handle<GameObject> carBody;
  float moveSpeedTemp = 0.0f;
  float recoilValue = 1.0f;
  float recoilSpeed = 3.0f;
  float leftPositionLimit = road::kDriveLeftLimit;
  float rightPositionLimit = road::kDriveRightLimit;
  Quat rotationTemp = math::Identity();
  bool isStartGame = false;

  /// Ramps the Simple drive from the joystick's vertical value in [-1, 1].
  void updateSpeed(float joystickVertical);
  /// The run has started: updateSpeed takes effect and the scene's input binds to this car.
  void StartGame();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void UpdateRealistic(float dt);
  void UpdateSimple(float dt);
  void Tilt(float toward, float dt);
  void SetBoostEffects(bool on);
  void WheelAlign();
  void CheckSkid(float joystickVertical);

  Handle<SoundManager> sounds_;
  bool hardBraking_ = false;
};

}  // namespace meander
