#pragma once
// Plays one animation state of its object's AnimationPlayer each time the object is shown (the
// loading spinner turns whenever the overlay shows it).

#include <string>

#include "platform/core/Component.h"

namespace meander {

class PlayAnimationOnEnable : public Component {
 public:
  std::string state;

  void OnEnable() override;
};

}  // namespace meander
