#include "play/StageRun.h"

#include "platform/core/Scene.h"
#include "play/PlayScreenManager.h"
#include "play/ScoreManager.h"
#include "state/TimeScale.h"

namespace meander {

const char* StageRun::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Starting:
      return "Starting";
    case Phase::Playing:
      return "Playing";
    case Phase::Frozen:
      return "Frozen";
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

void StageRun::BeginPlay() {
  if (phase_ == Phase::Starting) phase_ = Phase::Playing;
  // A full-screen ad can freeze the game in the very frame the start sequence ends; its close
  // then comes back to play.
  if (phase_ == Phase::Frozen && beforeFreeze_ == Phase::Starting) beforeFreeze_ = Phase::Playing;
}

void StageRun::Freeze() {
  if (phase_ == Phase::Starting || phase_ == Phase::Playing) {
    beforeFreeze_ = phase_;
    phase_ = Phase::Frozen;
  }
  TimeScale::Freeze();
}

void StageRun::Unfreeze() {
  if (phase_ == Phase::Frozen) phase_ = beforeFreeze_;
  TimeScale::Play();
}

void StageRun::SlowToNormal() {
  TimeScale::Normal();
}

void StageRun::MarkEnded(bool isWon) {
  if (HasEnded()) return;
  phase_ = isWon ? Phase::Won : Phase::Lost;
}

void StageRun::Leave() {
  if (!HasEnded()) phase_ = Phase::Left;
}

void StageRun::EndRun(bool isWon) {
  MarkEnded(isWon);
  if (auto* score = scene().FindFirst<ScoreManager>()) {
    score->StartCoroutine(score->Finished(isWon));
  }
}

void StageRun::RequestCutIn() {
  if (auto* screen = scene().FindFirst<PlayScreenManager>()) screen->ShowCutIn();
}

void StageRun::TrafficWrecked() {
  if (auto* score = scene().FindFirst<ScoreManager>()) score->AddTime(false);
}

}  // namespace meander
