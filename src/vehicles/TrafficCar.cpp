#include "vehicles/TrafficCar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/system/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/AnimationPlayer.h"
#include "state/Tags.h"
#include "vehicles/LostWheels.h"

namespace meander {

namespace {
// A wheel that comes off a car: the hop it makes as it drops off its hub, how far (degrees) it
// heads out from the car's way, and how far it leans out, top away from the car, which shows its
// face.
constexpr float kWheelHop = 1.0f;
constexpr float kWheelTurn = 9.0f;
constexpr float kWheelLean = 22.0f;
constexpr float kWheelMargin = 0.06f;
}  // namespace

// A gimmick chosen before this runs is discarded, because both the requested and the played one
// are set to NORMAL.
void TrafficCar::Start() {
  normalSpeed = moveSpeed;
  car = GetComponent<Rigidbody>();
  carGimmick = CarGimmick::NORMAL;
  playing_ = CarGimmick::NORMAL;
  bodies_.reserve(16);
}

void TrafficCar::Update() {
  if (!isActive) return;
  const float dt = Time::deltaTime();
  // Drive with this frame's value; a gimmick's change shows from the next frame on.
  if (car) car->AddForce(car->transform().forward() * moveSpeed * (isBoost ? 1.5f : 1.0f) * dt);
  FollowGimmick(dt);
  switch (playing_) {
    case CarGimmick::NORMAL:
      moveSpeed = normalSpeed;
      break;
    case CarGimmick::RANDOM_STEERING:
      RandomSteering(2.0f);
      break;
    case CarGimmick::STOP_SUDDENLY:
      // Nothing here restores the speed, so once stopped the car stays at 0 after the player has
      // left the window, until another gimmick changes it.
      if (PlayerInWindow()) moveSpeed = 0.0f;
      break;
    case CarGimmick::CHANGE_LANE_SUDDENLY:
      RandomSteering(3.0f);
      break;
    case CarGimmick::THROW_RUBBISH:
      ThrowRubbish();
      break;
    case CarGimmick::GO_BACK_SUDDENLY:
      // This equals minus normalSpeed: 800 gives -800. Working from normalSpeed keeps the result
      // the same on each frame, where negating moveSpeed would flip it back and forth.
      if (PlayerInWindow()) moveSpeed = normalSpeed - 2.0f * normalSpeed;
      break;
    case CarGimmick::STOPPING:
      moveSpeed = 0.0f;
      break;
    case CarGimmick::SPIN_DRIVE:
      if (auto* anim = GetComponent<AnimationPlayer>()) {
        if (!anim->IsPlaying("Spin")) anim->Play("Spin");
      }
      break;
    case CarGimmick::FLYING_WHEEL:
      FlyingWheel();
      break;
  }
}

void TrafficCar::FollowGimmick(float dt) {
  // Withdrawing a trick during its warning lands here too; resetting announced_ means the same
  // trick gets a full warning if it is asked for again.
  if (carGimmick == playing_) {
    warningLeft_ = 0.0f;
    announced_ = playing_;
    return;
  }
  if (carGimmick == CarGimmick::NORMAL || trickWarning <= 0.0f) {
    playing_ = carGimmick;
    warningLeft_ = 0.0f;
    announced_ = playing_;
    return;
  }
  // A trick that replaces one still being announced gets the whole warning of its own.
  if (announced_ != carGimmick) {
    announced_ = carGimmick;
    warningLeft_ = trickWarning;
    return;
  }
  // The frame that announces a trick subtracts nothing. With a warning of 1.0 and frames of 0.25,
  // the trick plays on the fourth frame after it.
  warningLeft_ -= dt;
  if (warningLeft_ <= 0.0f) {
    warningLeft_ = 0.0f;
    playing_ = carGimmick;
  }
}

void TrafficCar::RandomSteering(float period) {
  // An earlier stop or reversal leaves 0 or a negative value, which would otherwise persist
  // through the steering.
  if (moveSpeed < 1.0f) moveSpeed = normalSpeed;
  timeToUpdateStateInRandomSteering += Time::deltaTime();
  if (timeToUpdateStateInRandomSteering > period) {
    timeToUpdateStateInRandomSteering = 0.0f;
    stateInRandomSteering = Random::Range(-1, 2);
  }
  TurningTrafficCar(stateInRandomSteering);
}

void TrafficCar::TurningTrafficCar(int steerInput) {
  const float dt = Time::deltaTime();
  // The right direction is taken in the car's own axes.
  if (steerInput >= 1) {
    transform().Translate(transform().right() * dt * 3.3f, Space::Self);
  } else if (steerInput < 0) {
    transform().Translate(transform().right() * dt * -3.3f, Space::Self);
  }
}

// Both bounds are exclusive: with the player at z 100 the car must be between 145 and 160. Without
// a player the trick simply waits.
bool TrafficCar::PlayerInWindow() const {
  GameObject* player = scene().FindWithTag(tags::kPlayer);
  if (!player) return false;
  float pz = player->transform().position().z;
  float z = transform().position().z;
  return z > pz + 45.0f && z < pz + 60.0f;
}

void TrafficCar::Burst(GameObject& object, float up, float forward) {
  bodies_.clear();
  object.GetComponentsInChildren<Rigidbody>(bodies_);
  for (Rigidbody* rb : bodies_) {
    rb->AddForce(rb->transform().up() * up);
    rb->AddForce(rb->transform().forward() * forward);
  }
}

void TrafficCar::ThrowRubbish() {
  if (moveSpeed < 1.0f) moveSpeed = normalSpeed;
  timeToThrowRubbish += Time::deltaTime();
  // The timer starts at 10, so the first throw comes almost at once and later ones after more than
  // 10 seconds of this gimmick.
  if (timeToThrowRubbish <= 10.0f) return;
  timeToThrowRubbish = 0.0f;
  if (!rubbishModel) return;
  if (GameObject* rubbish =
          scene().Instantiate(rubbishModel, transform().position(), math::Identity())) {
    Burst(*rubbish, 300.0f, 600.0f);
  }
}

void TrafficCar::FlyingWheel() {
  if (steeringWheelPrefab) {
    LostWheels* wheels = GetComponent<LostWheels>();
    LostWheels::Loss loss;
    if (wheels && wheels->LetGo(loss)) {
      // Off its own corner, rolling on as fast as the car went but headed a little out to its
      // side and leaning out, so that it runs off the road there, away from the car.
      const Vec3 up = transform().up();
      const Vec3 ahead = transform().forward();
      const float left = glm::dot(glm::cross(ahead, loss.outward), up) > 0.0f ? -1.0f : 1.0f;
      const Quat heading = math::AngleAxis(-left * kWheelTurn, up);
      const Vec3 way = heading * ahead;
      const Quat turned = math::AngleAxis(left * kWheelLean, way) * heading * loss.rotation;
      // Leaning, its rim's lowest point is nearer its middle: raised to stand on the road, not
      // in it, with room for the contact margin (a wheel started in the road is thrown up).
      const float lean = kWheelLean * math::kDegToRad;
      const float r = std::max(wheels->wheelRadius, 0.1f);
      const float stand = r * std::cos(lean) + wheels->wheelWidth * 0.5f * std::sin(lean);
      const Vec3 at = loss.position + up * (stand - r + kWheelMargin);
      if (GameObject* wheel = scene().Instantiate(steeringWheelPrefab, at, turned)) {
        if (auto* rb = wheel->GetComponent<Rigidbody>()) {
          const float speed = car ? glm::dot(car->velocity(), ahead) : 0.0f;
          rb->SetVelocity(way * speed + up * kWheelHop);
          rb->SetAngularVelocity(turned * Vec3(speed / r, 0.0f, 0.0f));
        }
      }
    } else if (GameObject* wheel = scene().Instantiate(steeringWheelPrefab)) {
      wheel->transform().SetPosition(transform().position() + Vec3(0.0f, 6.0f, 0.0f));
    }
  }
  carGimmick = CarGimmick::NORMAL;
  playing_ = CarGimmick::NORMAL;
}

void TrafficCar::TurnHeadlights(bool on) {
  const float intensity = on ? 1.0f : 0.0f;
  if (headlightRight) headlightRight->intensity = intensity;
  if (headlightLeft) headlightLeft->intensity = intensity;
}

}  // namespace meander
