#pragma once
// Clean-up of what the course leaves behind: once its object has lived `lifeTime` seconds of
// frame time, it is destroyed as soon as the player is more than 1050 units further along the
// road; an object that falls below y = -500 is destroyed at once, whatever its age.

#include "platform/core/Component.h"

namespace meander {

class TimedObjectDestroyer : public Component {
 public:
  /// Seconds of frame time before the distance test starts.
  float lifeTime = 14.0f;
  /// Frame time since start (stands still while the game is frozen).
  float currentTime = 0.0f;

  void Start() override { currentTime = 0.0f; }
  void Update() override;
};

}  // namespace meander
