#pragma once
// The one owner of a stage's run: its phase, and the speed the game runs at while the stage is
// played (state/TimeScale.h names the speeds). Every other component of the stage asks it or
// goes through it; none sets the speed itself.
//
//   Starting  the scene is up and the start sequence plays; no cars on the road yet.
//   Playing   the start sequence is over (BeginPlay) and the cars drive.
//   Won/Lost  the player's car ended the run (EndRun). The end-of-run sequence plays the scene
//             on at the playing scale, then at the normal one (SlowToNormal); the end screens
//             then hold it still.
//   Left      a stage without a course record is left unplayed for the title.
//
// Apart from its phase, the run keeps who holds it still (RunControl::Holder): the cut-in, the
// pause panel, a full-screen ad, the end screens. Each holds and lets go on its own, whatever
// the order, and the game stands still while any of them holds it. ApplyTimeScale is the one
// place the speed that follows from both is set, and with it whether the phone's screen is kept
// on (platform/system/Host.h): only while the stage is played and nothing holds it. A clear also
// tells the host that the saved progress is now worth keeping.
//
// The run also keeps what its stars are made of: whether the meander car was overtaken while
// the stage was played (its cut-in request says so), and, when the player's car ends the run,
// how far along the spawner's course it got, who was ahead and what wrecked it. From these it
// counts the run's result once (state/RunResult.h) and raises the stage's stored bests.

#include <cstdint>
#include <optional>

#include "state/RunControl.h"

namespace meander {

class StageRun : public RunControl {
 public:
  enum class Phase { Starting, Playing, Won, Lost, Left };

  /// The run's name as the log and tests write it ("Playing", ...).
  static const char* PhaseName(Phase phase);

  Phase phase() const { return phase_; }
  bool HasEnded() const override;
  /// Something holds the game still.
  bool IsFrozen() const { return holds_ != 0; }
  bool IsHeldBy(Holder who) const { return (holds_ & Bit(who)) != 0; }
  /// The stage is being played this moment: past the start sequence, not ended, nothing holding
  /// it still.
  bool IsInPlay() const { return phase_ == Phase::Playing && !IsFrozen(); }

  /// The start sequence is over: the cars are on the road.
  void BeginPlay();
  void Freeze(Holder who) override;
  void Unfreeze(Holder who) override;
  /// The second part of the end-of-run sequence: the scene plays on at normal speed.
  void SlowToNormal();
  /// Marks the run ended, once; the first of a win and a loss holds.
  void MarkEnded(bool isWon);
  /// The stage cannot be played and is left for the title.
  void Leave();

  /// Marks the run ended and starts the scene's end-of-run sequence (ScoreManager.Finished).
  void EndRun(bool isWon) override;
  void CarWrecked(Wreck wreck) override;
  /// Passes the request to the play screen, which shows a cut-in only while the stage is played.
  void RequestCutIn() override;
  /// Passes the time award to the scene's countdown.
  void TrafficWrecked() override;
  const RunResult* Result() const override { return result_ ? &*result_ : nullptr; }

  /// The scene is up and its start sequence plays: the screen stays on from here.
  void Start() override;
  /// The scene goes: the screen may dim again.
  void OnDestroy() override;

 private:
  static std::uint8_t Bit(Holder who) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(who));
  }
  /// Sets the game's speed from the holds and the phase: still while anything holds it, normal
  /// once the end-of-run sequence has slowed down, else the playing speed.
  void ApplyTimeScale();
  /// Keeps the screen on exactly while the stage is played, telling the host of each change.
  void FollowScreen();
  /// Counts the run from the spawner's cars and keeps the stage's bests; once, at its end.
  void CountResult(bool isWon);

  Phase phase_ = Phase::Starting;
  std::uint8_t holds_ = 0;
  bool slowed_ = false;
  bool screenKept_ = false;
  bool overtook_ = false;
  Wreck wreck_;
  std::optional<RunResult> result_;
};

}  // namespace meander
