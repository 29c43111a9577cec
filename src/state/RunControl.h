#pragma once
// What the parts of a stage may ask of its run, and tell it: the cars (vehicles/) and the
// in-game menu (menus/). The run's owner, StageRun in play/, builds on both (it spawns the cars,
// follows the player's and opens the end screens), so they see it only through this face and
// every dependency between the game's folders goes one way.
//
// A scene without a run (the title, the garage, a bare test scene) has no RunControl; a part
// there skips these calls.

#include <cstdint>

#include "platform/core/Component.h"
#include "state/RunResult.h"

namespace meander {

class RunControl : public Component {
 public:
  /// What can hold the game still while its stage is up. Each holds and lets go on its own, and
  /// time runs again only once none holds it: a Resume tapped while the cut-in's banner is up
  /// lets go of the pause, and the banner still finishes before the cars move.
  enum class Holder : std::uint8_t {
    /// The overtaking cut-in, while its banner slides in, holds and slides out.
    CutIn,
    /// The pause panel and everything opened inside it: the tutorial, the skip-stage offer.
    PausePanel,
    /// An interstitial or the rewarded video, from its opening to its close.
    FullScreenAd,
    /// The game-over and result screens, until the scene is left.
    EndScreens,
  };

  /// The run has ended (won, lost or left unplayed): nothing may pause it or bring a car back.
  virtual bool HasEnded() const = 0;
  /// The player's car ended the run, once: the end-of-run sequence and the end screens follow.
  virtual void EndRun(bool isWon) = 0;
  /// What wrecked the player's car, told just before the wreck ends the run; the result of the
  /// run keeps the first.
  virtual void CarWrecked(Wreck wreck) = 0;
  /// The meander car was overtaken and asks for a cut-in; shown only while the stage is played.
  virtual void RequestCutIn() = 0;
  /// The meander car wrecked a traffic car: the countdown gains its time award.
  virtual void TrafficWrecked() = 0;
  /// How far the ended run got and what it earned, counted once when it ended; nullptr while it
  /// runs, and for a run ended without a course to measure it on.
  virtual const RunResult* Result() const = 0;
  /// `who` holds the game still; holding again changes nothing.
  virtual void Freeze(Holder who) = 0;
  /// `who` lets go; the game goes on if nothing else holds it. The speed is set from the run's
  /// holds either way, so a scene that opened frozen under the last scene's ad runs once it
  /// closes.
  virtual void Unfreeze(Holder who) = 0;
};

}  // namespace meander
