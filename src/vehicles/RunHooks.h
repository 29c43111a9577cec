#pragma once
// What a car may ask of the stage run it drives in, and what it tells it. The run's owner,
// StageRun in play/, builds on the cars (it spawns them and follows the player's), so the cars
// see it only through this face: the dependency goes one way, from play/ to vehicles/.
//
// A scene without a run (the title, the garage, a bare test scene) has no RunHooks; a car there
// skips these calls.

#include "platform/core/Component.h"

namespace meander {

class RunHooks : public Component {
 public:
  /// The run has ended (won, lost or left unplayed): nothing may pause it or bring a car back.
  virtual bool HasEnded() const = 0;
  /// The player's car ended the run, once: the end-of-run sequence and the end screens follow.
  virtual void EndRun(bool isWon) = 0;
  /// The meander car was overtaken and asks for a cut-in; shown only while the stage is played.
  virtual void RequestCutIn() = 0;
  /// The meander car wrecked a traffic car: the countdown gains its time award.
  virtual void TrafficWrecked() = 0;
};

}  // namespace meander
