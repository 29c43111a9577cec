#include "play/StageRun.h"

#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/system/Host.h"
#include "platform/system/Log.h"
#include "play/PlayScreenManager.h"
#include "play/ScoreManager.h"
#include "play/SpawnPoint.h"
#include "state/GameController.h"
#include "state/TimeScale.h"

namespace meander {

const char* StageRun::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Starting:
      return "Starting";
    case Phase::Playing:
      return "Playing";
    case Phase::Won:
      return "Won";
    case Phase::Lost:
      return "Lost";
    case Phase::Left:
      return "Left";
  }
  return "Starting";
}

bool StageRun::HasEnded() const {
  return phase_ == Phase::Won || phase_ == Phase::Lost || phase_ == Phase::Left;
}

void StageRun::Start() {
  FollowScreen();
}

void StageRun::OnDestroy() {
  if (screenKept_) Host::KeepScreenOn(false);
  screenKept_ = false;
}

void StageRun::BeginPlay() {
  // Whatever holds the game still when the start sequence ends goes on holding it; the cars
  // move once it lets go.
  if (phase_ == Phase::Starting) phase_ = Phase::Playing;
}

void StageRun::Freeze(Holder who) {
  holds_ = static_cast<std::uint8_t>(holds_ | Bit(who));
  ApplyTimeScale();
}

void StageRun::Unfreeze(Holder who) {
  holds_ = static_cast<std::uint8_t>(holds_ & ~Bit(who));
  ApplyTimeScale();
}

void StageRun::SlowToNormal() {
  slowed_ = true;
  ApplyTimeScale();
}

void StageRun::ApplyTimeScale() {
  if (IsFrozen()) {
    TimeScale::Freeze();
  } else if (slowed_ && (phase_ == Phase::Won || phase_ == Phase::Lost)) {
    TimeScale::Normal();
  } else {
    TimeScale::Play();
  }
  FollowScreen();
}

void StageRun::FollowScreen() {
  // Only a stage being played keeps the phone's screen on: whatever holds it still (the pause
  // panel, which the background opens, a cut-in, an ad), the end of the run and the end screens
  // let it dim as it would.
  const bool played = (phase_ == Phase::Starting || phase_ == Phase::Playing) && !IsFrozen();
  if (played == screenKept_) return;
  screenKept_ = played;
  Host::KeepScreenOn(played);
}

void StageRun::MarkEnded(bool isWon) {
  if (HasEnded()) return;
  phase_ = isWon ? Phase::Won : Phase::Lost;
  FollowScreen();
}

void StageRun::Leave() {
  if (!HasEnded()) phase_ = Phase::Left;
  FollowScreen();
}

void StageRun::EndRun(bool isWon) {
  if (!HasEnded()) {
    CountResult(isWon);
    // A cleared stage is progress a player would be sorry to lose.
    if (isWon) Host::ProgressWorthKeeping();
  }
  MarkEnded(isWon);
  if (auto* score = scene().FindFirst<ScoreManager>()) {
    score->StartCoroutine(score->Finished(isWon));
  }
}

void StageRun::CarWrecked(Wreck wreck) {
  // Told before the wreck ends the run; a second touch in the same step, or one after the end,
  // changes nothing.
  if (HasEnded() || !wreck_.tag.empty()) return;
  wreck_ = std::move(wreck);
}

void StageRun::CountResult(bool isWon) {
  const SpawnPoint* spawn = scene().FindFirst<SpawnPoint>();
  if (!spawn || !spawn->GetStageData()) return;
  RunResult result;
  RunFacts& facts = result.facts;
  facts.cleared = isWon;
  facts.goal = spawn->GetGoalDistance();
  facts.distance = isWon ? facts.goal : spawn->GetCurrentDistance();
  facts.overtook = overtook_;
  if (!isWon) facts.wreck = wreck_;
  if (isWon && spawn->myCar) {
    // A meander car that is gone is not in front.
    facts.aheadAtGoal = !spawn->meanderCar || spawn->myCar->transform().position().z >
                                                  spawn->meanderCar->transform().position().z;
  }
  result.share = run_score::ShareOfCourse(facts);
  result.earned = run_score::EarnedStars(facts);
  result.stars = run_score::Stars(facts);
  result.carId = spawn->myCarId;

  GameController* progress = GameController::GetInstance();
  const int level = progress->GetPlayingLevel();
  const int stage = progress->GetPlayingStage();
  // The first run of a stage sets its best without beating one.
  const bool hadBest = progress->GetBestShare(level, stage) != GameController::kNone;
  result.newBestShare = progress->KeepBestShare(level, stage, result.share) && hadBest;
  progress->KeepBestStars(level, stage, result.stars);
  result.bestShare = progress->GetBestShare(level, stage);
  result.bestStars = progress->GetBestStars(level, stage);
  Log::Info("run: " + std::to_string(result.share) + "% of the course (best " +
            std::to_string(result.bestShare) + "%), stars " + std::to_string(result.stars) +
            " (best " + std::to_string(result.bestStars) + ")");
  result_ = result;
}

void StageRun::RequestCutIn() {
  // The meander car asks for its cut-in when the player has just got past it; once the run has
  // ended its result is counted and a late pass changes nothing.
  overtook_ = true;
  if (auto* screen = scene().FindFirst<PlayScreenManager>()) screen->ShowCutIn();
}

void StageRun::TrafficWrecked() {
  if (auto* score = scene().FindFirst<ScoreManager>()) score->AddTime(false);
}

}  // namespace meander
