/*
 * Lets the player tag alone use the pick-up, which is destroyed even if the car has no FrontCrash
 * to recharge.
 */
#include "vehicles/HealthTrigger.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "state/Tags.h"
#include "vehicles/FrontCrash.h"

namespace meander {

void HealthTrigger::OnTriggerEnter(Collider& other) {
  GameObject& car = other.gameObject();
  if (!car.CompareTag(tags::kPlayer)) return;
  if (auto* crash = car.GetComponent<FrontCrash>()) crash->ChargeHealth();
  scene().Destroy(&gameObject());
}

}  // namespace meander
