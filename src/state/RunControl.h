#pragma once
// What the parts of a stage may ask of its run, and tell it: the cars (vehicles/) and the
// in-game menu (menus/). The run's owner, StageRun in play/, builds on both (it spawns the cars,
// follows the player's and opens the end screens), so they see it only through this face and
// every dependency between the game's folders goes one way.
//
// A scene without a run (the title, the garage, a bare test scene) has no RunControl; a part
// there skips these calls.

#include "platform/core/Component.h"
#include "state/RunResult.h"

namespace meander {

class RunControl : public Component {
 public:
  /// The run has ended (won, lost or left unplayed): nothing may pause it or bring a car back.
  virtual bool HasEnded() const = 0;
  /// The player's car ended the run, once: the end-of-run sequence and the end screens follow.
  virtual void EndRun(bool isWon) = 0;
  /// The meander car was overtaken and asks for a cut-in; shown only while the stage is played.
  virtual void RequestCutIn() = 0;
  /// The meander car wrecked a traffic car: the countdown gains its time award.
  virtual void TrafficWrecked() = 0;
  /// How far the ended run got and what it earned, counted once when it ended; nullptr while it
  /// runs, and for a run ended without a course to measure it on.
  virtual const RunResult* Result() const = 0;
  /// Stops the game: a panel or a full-screen ad covers it.
  virtual void Freeze() = 0;
  /// The game goes on from where Freeze stopped it.
  virtual void Unfreeze() = 0;
};

}  // namespace meander
