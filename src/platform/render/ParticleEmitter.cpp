#include "platform/render/ParticleEmitter.h"

#include "platform/core/Scene.h"
#include "platform/time/Time.h"

namespace meander {

void ParticleEmitter::Update() {
  float dt = Time::deltaTime();
  age_ += dt;
  bool running = duration <= 0.0f || age_ <= duration;
  if (emitting && running) emitted_ += rate * dt;
  // The last particles fade out before the object goes.
  if (duration > 0.0f && destroyWhenDone && age_ > duration + lifetime) {
    scene().Destroy(&gameObject());
  }
}

}  // namespace meander
