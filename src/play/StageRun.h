#pragma once
// The one owner of a stage's run: its phase, and the speed the game runs at while the stage is
// played (state/TimeScale.h names the speeds). Every other component of the stage asks it or
// goes through it; none sets the speed itself.
//
//   Starting  the scene is up and the start sequence plays; no cars on the road yet.
//   Playing   the start sequence is over (BeginPlay) and the cars drive.
//   Frozen    a cut-in, the pause panel or a full-screen ad stops the game (Freeze); Unfreeze
//             goes back to the phase it stopped.
//   Won/Lost  the player's car ended the run (EndRun). The end-of-run sequence plays the scene
//             on at the playing scale, then at the normal one, then freezes it under the end
//             screens; a full-screen ad over them freezes only the clock, the run stays ended.
//   Left      a stage without a course record is left unplayed for the title.
//
// While the stage is played (Starting and Playing) the run keeps the phone's screen on; a freeze,
// the run's end and leaving the scene let it go (platform/system/Host.h). A clear also tells the
// host that the saved progress is now worth keeping.
//
// The run also keeps what its stars are made of: whether the meander car was overtaken while
// the stage was played (its cut-in request says so), and, when the player's car ends the run,
// how far along the spawner's course it got and who was ahead. From these it counts the run's
// result once (state/RunResult.h) and raises the stage's stored bests.

#include <optional>

#include "state/RunControl.h"

namespace meander {

class StageRun : public RunControl {
 public:
  enum class Phase { Starting, Playing, Frozen, Won, Lost, Left };

  /// The run's name as the log and tests write it ("Playing", ...).
  static const char* PhaseName(Phase phase);

  Phase phase() const { return phase_; }
  bool HasEnded() const override;

  /// The start sequence is over: the cars are on the road.
  void BeginPlay();
  /// Stops the game (time scale 0). A run that has ended keeps its phase.
  void Freeze() override;
  /// Back to the phase Freeze stopped, at the playing speed.
  void Unfreeze() override;
  /// The second part of the end-of-run sequence: the scene plays on at normal speed.
  void SlowToNormal();
  /// Marks the run ended, once; the first of a win and a loss holds.
  void MarkEnded(bool isWon);
  /// The stage cannot be played and is left for the title.
  void Leave();

  /// Marks the run ended and starts the scene's end-of-run sequence (ScoreManager.Finished).
  void EndRun(bool isWon) override;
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
  Phase phase_ = Phase::Starting;
  /// Keeps the screen on exactly while the stage is played, telling the host of each change.
  void FollowScreen();
  bool screenKept_ = false;
  /// Counts the run from the spawner's cars and keeps the stage's bests; once, at its end.
  void CountResult(bool isWon);

  /// The phase a freeze interrupted.
  Phase beforeFreeze_ = Phase::Starting;
  bool overtook_ = false;
  std::optional<RunResult> result_;
};

}  // namespace meander
