#pragma once
// The wheels a car can lose (its FLYING_WHEEL trick), so that a player sees the wheel come off
// and the car limp on without it. Each loss takes the next wheel still on, in the order given:
// the wheel on the car is hidden, the drawn body sits lower on that corner (tilted onto it, the
// other corners as they were, so a car that lost two wheels of an axle sits down on that axle),
// and sparks fly for a while where the corner scrapes the road. The car makes the loose wheel
// itself, where LetGo says the wheel came off.
//
// Only looks: the car's body and colliders are left as they are, so the play does not change.
// A fifth loss finds every wheel gone and puts them all back on first, as if the car had been
// given a new set (no course takes more than four).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class GameObject;
class ParticleEmitter;

class LostWheels : public Component {
 public:
  /// The wheels drawn on the car, in the order they come off.
  std::vector<Handle<GameObject>> wheels;
  /// Sparks at each wheel's corner (same order; missing entries are fine): those of the corners
  /// without a wheel fly for `sparkSeconds` of game time after each loss.
  std::vector<Handle<ParticleEmitter>> sparks;
  float sparkSeconds = 3.0f;
  /// What is drawn of the car apart from its wheels; set down on the corners without a wheel.
  Handle<GameObject> body;
  /// How much lower a corner without its wheel sits.
  float cornerDrop = 0.5f;
  /// How far out from the car's side the loose wheel starts, clear of the car's own collider.
  float clearance = 0.6f;
  /// The wheels' size: a wheel that came off rolls on at the car's speed, and stands on the road
  /// however far it leans.
  float wheelRadius = 0.65f;
  float wheelWidth = 0.5f;

  /// Where a wheel that came off starts, in world axes: at its place on the car pushed out
  /// sideways by `clearance`, turned as it was; `outward` is the car's side it came off (a unit
  /// vector across the car).
  struct Loss {
    Vec3 position{0.0f};
    Quat rotation = math::Identity();
    Vec3 outward{1.0f, 0.0f, 0.0f};
  };

  /// Takes the next wheel off. False, and nothing changes, when the car has no wheels to lose.
  bool LetGo(Loss& loss);
  /// How many of `wheels` are off now.
  int lost() const { return lost_; }

 private:
  void Update() override;
  /// Puts the body down on the corners whose wheels are off.
  void SetDown();
  void Spark(bool on);

  int lost_ = 0;
  float sparkLeft_ = 0.0f;
  /// The body's pose on four wheels, kept from before the first loss.
  Vec3 bodyRest_{0.0f};
  Quat bodyRestRotation_ = math::Identity();
  bool rested_ = false;
};

}  // namespace meander
