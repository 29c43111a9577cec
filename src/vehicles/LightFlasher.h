#pragma once
// Alternates two lights (a warning light bar): after t1 seconds l1 on and l2 off, after t2 more
// seconds the other way round, for as long as the object lives. Game time: twice as fast while
// playing, frozen while paused. In the title scene the flasher removes itself.

#include "platform/core/Component.h"

namespace meander {

class Light;

class LightFlasher : public Component {
 public:
  float t1 = 0.0f;
  float t2 = 0.0f;
  Handle<Light> l1;
  Handle<Light> l2;

 private:
  void Start() override;
  Routine Flash();
};

}  // namespace meander
