#pragma once
// A computer-driven car: while active it is pushed forward by its drive value every frame and
// performs its current gimmick. Ordinary traffic stays NORMAL; the meander car is switched
// between gimmicks by its own component. A car with a trick warning announces each new trick
// (its lamps flash the hazards) for that long before it plays it, driving on as before meanwhile;
// back to NORMAL always comes at once. A car with LostWheels loses its own wheels to FLYING_WHEEL,
// one at a time, and each rolls away off its corner; any other car drops a wheel from above.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace meander {

class Light;
class Rigidbody;

class TrafficCar : public Component {
 public:
  enum class CarGimmick : int {
    NORMAL = 0,
    RANDOM_STEERING = 1,
    STOP_SUDDENLY = 2,
    CHANGE_LANE_SUDDENLY = 3,
    THROW_RUBBISH = 4,
    GO_BACK_SUDDENLY = 5,
    STOPPING = 6,
    SPIN_DRIVE = 7,
    FLYING_WHEEL = 8,
  };

  /// Cruising drive value (copied from moveSpeed before the first frame).
  float normalSpeed = 0.0f;
  /// Current drive value; negative drives backward.
  float moveSpeed = 0.0f;
  bool isActive = false;
  /// Drives with 1.5 times the drive value.
  bool isBoost = false;
  CarGimmick carGimmick = CarGimmick::NORMAL;
  Handle<Rigidbody> car;
  float timeToUpdateStateInRandomSteering = 0.0f;
  int stateInRandomSteering = 0;
  Handle<Light> headlightRight;
  Handle<Light> headlightLeft;
  Prefab rubbishModel;
  float timeToThrowRubbish = 10.0f;
  Prefab steeringWheelPrefab;
  /// Game seconds a new trick is announced before it is played; 0 plays it at once.
  float trickWarning = 0.0f;

  /// A trick is being announced: the car still plays the gimmick before it.
  bool IsWarning() const { return warningLeft_ > 0.0f; }
  /// The gimmick the car is playing now (carGimmick once its warning is over).
  CarGimmick playingGimmick() const { return playing_; }

  /// Drifts sideways at 3.3 units per second: toward the car's right for 1 or more, its left
  /// below 0, not at all for 0.
  void TurningTrafficCar(int steerInput);
  void TurnHeadlights(bool on);

 protected:
  void Start() override;
  void Update() override;
  /// Pushes every rigid body of `object` and its descendants along its own up and forward.
  void Burst(GameObject& object, float up, float forward);

 private:
  void RandomSteering(float period);
  bool PlayerInWindow() const;
  void ThrowRubbish();
  void FlyingWheel();

  /// Follows carGimmick, a warning late for a trick.
  void FollowGimmick(float dt);

  std::vector<Rigidbody*> bodies_;
  CarGimmick playing_ = CarGimmick::NORMAL;
  CarGimmick announced_ = CarGimmick::NORMAL;
  float warningLeft_ = 0.0f;
};

}  // namespace meander
