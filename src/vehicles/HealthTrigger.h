#pragma once
// A health pick-up: the player's car driving through its trigger volume restores the car's
// health and the pick-up disappears. Anything else passes through and leaves it in place.

#include "platform/core/Component.h"

namespace meander {

class HealthTrigger : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace meander
