#pragma once
// The meander car's own component, beside its TrafficCar (which drives it and plays the current
// gimmick). It keeps the car near the player and plays the course's tricks:
//
//   - it never leads the player by more than 50 units (held there, boost off, cut-in re-armed);
//   - once the player is more than 20 ahead it asks the run for a cut-in, once per overtaking;
//   - once the player is more than 40 ahead it drops its gimmick and boosts, every frame;
//   - off the road sideways, or 120 behind the player, it is put back 60 behind the player in
//     the player's lane, unless the run has ended;
//   - it sounds its horn when the course starts a trick;
//   - it rams ordinary traffic ("Car"): a crunch of its own, and above the collision speed a push,
//   sparks
//     and damage; it knocks away a lost wheel.
//
// All the distance rules are strict: exactly 20, 40, 50 or 120 does nothing.

#include "vehicles/FrontCrash.h"
#include "vehicles/TrafficCar.h"

namespace meander {

class MeanderTraffic : public FrontCrash {
 public:
  /// The car is put back when its x leaves [minPositionX, maxPositionX].
  float minPositionX = -15.0f;
  float maxPositionX = 15.0f;
  Handle<TrafficCar> trafficCar;
  /// A cut-in may be requested.
  bool needShowCutIn = false;

  /// Switches the car's behaviour (the course's gimmick events).
  void UpdateGimmick(TrafficCar::CarGimmick carGimmick);

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void StartBoost();
  void RepositionMeanderCar(GameObject* carObject);
};

}  // namespace meander
