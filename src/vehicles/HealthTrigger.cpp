#include "vehicles/HealthTrigger.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "vehicles/FrontCrash.h"

namespace meander {

void HealthTrigger::OnTriggerEnter(Collider& other) {
  GameObject& car = other.gameObject();
  if (!car.CompareTag("Player")) return;
  if (auto* crash = car.GetComponent<FrontCrash>()) crash->ChargeHealth();
  scene().Destroy(&gameObject());
}

}  // namespace meander
