/*
 * Adds a one-time spill of boxes on collision to the ordinary traffic behaviour.
 */
#include "vehicles/Truck.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "state/Tags.h"

namespace meander {

void Truck::Start() {
  // Without the base start normalSpeed would stay 0, and NORMAL driving would halt the truck.
  TrafficCar::Start();
  hasCardboardBoxes = true;
}

void Truck::OnCollisionEnter(const Collision& collision) {
  const std::string& tag = collision.tag();
  if (tag != tags::kCar && tag != tags::kTruck && tag != tags::kBus && tag != tags::kPlayer) return;
  if (hasCardboardBoxes && cardboardBoxesModel) {
    if (GameObject* load =
            scene().Instantiate(cardboardBoxesModel, transform().position(), math::Identity())) {
      Burst(*load, 300.0f, 800.0f);
    }
  }
  // The first matching hit uses up the load even when no model is set.
  hasCardboardBoxes = false;
}

}  // namespace meander
