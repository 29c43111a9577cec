#pragma once
// The "VehicleTest" scene's director: when the scene starts it puts the player's car on the road
// at the origin, starts it, points the camera and the countdown component at it, and sends a
// traffic car ahead in the right-hand lane, for scripted input to steer into or past. Once a
// real second it logs where the two cars are and how fast they go.

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "state/Road.h"

namespace meander {

class VehicleTestTrack : public Component {
 public:
  Prefab playerCar;
  Prefab trafficCar;
  /// Where the traffic car starts: its lane (x) and its distance ahead of the player (z).
  float trafficLane = road::kLaneX[2];
  float trafficAhead = 60.0f;

  void Start() override;

 private:
  Routine Report();

  Handle<GameObject> car_;
  Handle<GameObject> traffic_;
};

}  // namespace meander
