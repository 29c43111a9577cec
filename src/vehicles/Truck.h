#pragma once
// A traffic car that spills its load of cardboard boxes, once, when a car, truck, bus or the
// player runs into it.

#include "platform/core/Prefab.h"
#include "vehicles/TrafficCar.h"

namespace meander {

class Truck : public TrafficCar {
 public:
  Prefab cardboardBoxesModel;
  bool hasCardboardBoxes = false;

 private:
  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace meander
