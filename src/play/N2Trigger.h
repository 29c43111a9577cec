#pragma once
// A trigger volume that removes its own object when the player's car enters it.

#include "platform/core/Component.h"

namespace meander {

class N2Trigger : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace meander
