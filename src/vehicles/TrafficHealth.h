#pragma once
// The health of a traffic car, worn down by the meander car's rams. Below half it smokes; at 9
// or less a wreck bursting apart replaces it and the countdown gains its time award.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/render/ParticleEmitter.h"

namespace meander {

class Rigidbody;
class RunControl;

class TrafficHealth : public Component {
 public:
  int totalHealth = 100;
  Handle<ParticleEmitter> damageParticle;
  ParticleEmitter::Emission dpModule;
  Prefab deadModel;
  /// The scene's run, told of each wreck for the countdown's award; none outside a stage.
  Handle<RunControl> run;
  int awardedCoinsFactor = 0;
  int awardedCoins = 10;

  /// Adds `amount` (negative for damage) to a health between 1 and 100; see the class comment.
  void ChangeHealth(int amount);

  void Start() override;

 private:
  std::vector<Rigidbody*> bodies_;
};

}  // namespace meander
