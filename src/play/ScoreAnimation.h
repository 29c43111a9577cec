#pragma once
// Makes its object rise at a steady speed (a floating score or bonus).

#include "platform/core/Component.h"

namespace meander {

class ScoreAnimation : public Component {
 public:
  /// Rising speed in units per second of game time.
  float value = 0.0f;

  void Update() override;
};

}  // namespace meander
