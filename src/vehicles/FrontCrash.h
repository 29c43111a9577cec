#pragma once
// The crash component of the player's car and the end of a run. The first touch of a car,
// truck, bus, cardboard box or obstacle wrecks the car: the run is lost, the crash sound plays,
// a wreck and an explosion replace the car and the camera shakes. FinishGame also ends a won
// run (called at the goal); whichever comes first wins and the other changes nothing.
//
// The meander car's component derives from this class and replaces its handlers.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace meander {

class CameraShake;
class Rigidbody;
class RunControl;
class SoundManager;

class FrontCrash : public Component {
 public:
  /// How long a wreck buzzes in the player's hands.
  static constexpr int kWreckBuzzMilliseconds = 200;

  int totalHealth = 100;
  /// Health per health upgrade level.
  std::vector<int> healthUpgrade;
  float collisionVelocity = 2.0f;
  float force = 100.0f;
  Prefab crashParticle;
  Handle<SoundManager> soundManager;
  Prefab deadPrefab;
  Prefab deadExplosion;
  Handle<CameraShake> shake;
  bool doShake = true;
  int damage = 30;
  int particleCount = 2;
  /// The scene's run, which the end of this car's play ends; none in the title or the garage.
  Handle<RunControl> run;
  int totalHealthTemp = 0;
  Handle<Rigidbody> rigid;
  bool gameStarted = false;
  int difficulty = 0;
  bool isFinishedGame = false;

  /// Ends the run, won or lost, once: mutes the "Canvas" sound, marks the camera follower
  /// finished and tells the run, which marks itself ended and starts the end-of-run sequence.
  void FinishGame(bool isWon);
  /// Restores full health.
  void ChargeHealth() { totalHealth = totalHealthTemp; }

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void PlayerDead();
};

}  // namespace meander
