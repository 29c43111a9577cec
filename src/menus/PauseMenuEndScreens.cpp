// The end screens of a run: the stage-cleared button with the run's stars, the result panel with
// its stars, the line on those missed and the next-stage button, the game-over panel with the
// distance, the car, what wrecked it and its retry button, the comments they show, and the
// ending panel after the campaign's last stage.
#include "menus/PauseMenu.h"

#include <algorithm>

#include "ads/MyAdManager.h"
#include "menus/MenuSteps.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/MoveTo.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/MyUtils.h"
#include "state/RunControl.h"
#include "state/StageData.h"

namespace meander {

using menu_steps::PlayMoveIn;
using menu_steps::SetActive;

void PauseMenu::ParseCommentData() {
  const int level = GameController::GetInstance()->GetPlayingLevel();
  if (auto data =
          StageData::LoadComments(Consts::Format(Consts::FORMAT_RESULT_COMMENT_FILENAME, level))) {
    listResultComments = std::move(data->comments);
  }
  if (auto data = StageData::LoadComments(Consts::FORMAT_GAMEOVER_COMMENT_FILENAME)) {
    listGameOverComments = std::move(data->comments);
  }
}

void PauseMenu::ShowRandomComment(const std::vector<Comment>& comments,
                                  const Handle<GameObject>& label, const std::string& fallback) {
  if (!label) return;
  if (auto* text = label->GetComponent<Text>()) {
    text->text = StageData::RandomCommentText(comments, fallback);
  }
}

void PauseMenu::ShowGameOver(bool isWon) {
  StartCoroutine(DisplayGameOver(isWon));
}

Routine PauseMenu::DisplayGameOver(bool isWon) {
  Log::Info(isWon ? "game over display: stage cleared" : "game over display: car wrecked");
  if (IsPausePanelOpen()) {
    // The end screens take the pause panel's place: its Resume over them would lead nowhere.
    SetActive(pauseMenu, false);
    SetActive(bgBlurVideo, false);
    SetActive(objWatchVideoPopup, false);
    SetActive(textNoVideo, false);
    if (RunControl* run = Run()) run->Unfreeze(RunControl::Holder::PausePanel);
  }
  SetActive(bgBlur, true);
  if (isWon) {
    SetActive(btnClear, true);
    ShowStarsOnClearButton();
    if (btnClear) {
      // Fixed steps keep coming at time scale 0, so the button slides in while time stands.
      auto* move = btnClear->AddComponent<MoveTo>();
      move->destination = Vec3(0.0f);
      move->duration = 0.3f;
      move->isFixedDeltaTime = true;
      move->FireAction();
    }
    GameController* progress = GameController::GetInstance();
    if (!progress->IsRequestReviewApp() && progress->GetPlayingStage() == 10) {
      SetActive(objReview, true);
      PlayMoveIn(objReview);
    }
    co_return;
  }
  SetActive(btnRetryGameOver, true);
  SetActive(btnClear, false);
  ShowRunOnGameOver();
  ShowRandomComment(listGameOverComments, textCommentGameOver, Consts::DEFAULT_GAMEOVER_COMMENT);
  PlayMoveIn(objGameOver);
  if (soundManager) soundManager->PlayGameOverSE();
  co_return;
}

void PauseMenu::ShowStarsOnClearButton() {
  RunControl* run = Run();
  const RunResult* result = run ? run->Result() : nullptr;
  // A clear with nothing measured earned nothing the button could claim.
  const StarPlaces earned = result ? result->earned : StarPlaces{};
  for (std::size_t i = 0; i < clearStars.size(); ++i) {
    if (!clearStars[i]) continue;
    clearStars[i]->sprite = i < earned.size() && earned[i] ? starEarned : starMissed;
  }
}

std::string PauseMenu::LineFor(const std::vector<WreckLine>& lines, const Wreck& wreck) {
  if (wreck.tag.empty()) return {};
  for (const WreckLine& w : lines) {
    if (w.tag == wreck.tag && wreck.name.starts_with(w.name)) return w.line;
  }
  return {};
}

std::string PauseMenu::MissedStarsLine(const StarPlaces& earned) {
  std::string missed;
  for (std::size_t i = 0; i < earned.size(); ++i) {
    if (earned[i]) continue;
    missed += missed.empty() ? "MISSED: " : " AND ";
    missed += run_score::HowToEarn(static_cast<int>(i));
  }
  return missed.empty() ? std::string("EVERY STAR EARNED!") : missed;
}

void PauseMenu::ShowRunOnGameOver() {
  RunControl* run = Run();
  const RunResult* result = run ? run->Result() : nullptr;
  auto write = [](const Handle<GameObject>& label, std::string text) {
    if (!label) return;
    if (auto* t = label->GetComponent<Text>()) t->text = std::move(text);
  };
  if (!result) {
    // Nothing was measured (no course): the panel keeps to its comment.
    write(textShareGameOver, "");
    write(textBestGameOver, "");
    write(textWreckGameOver, "");
    return;
  }
  write(textWreckGameOver, LineFor(wreckLines, result->facts.wreck));
  write(textShareGameOver, std::to_string(result->share) + "% OF THE WAY");
  write(textBestGameOver, result->newBestShare ? std::string("NEW BEST!")
                                               : "BEST " + std::to_string(result->bestShare) + "%");
  if (imgCarGameOver && result->carId >= 0 &&
      static_cast<std::size_t>(result->carId) < carSprites.size()) {
    if (auto* image = imgCarGameOver->GetComponent<Image>()) {
      image->sprite = carSprites[static_cast<std::size_t>(result->carId)];
    }
  }
}

void PauseMenu::OnClickBtnClear(bool isWon) {
  PlayClick();
  GameController* progress = GameController::GetInstance();
  int count = progress->GetClearCountToShowInterstitialAd() + 1;
  if (count >= 2) {
    // Tried on every second press; the count starts over whether or not an ad was ready.
    MyAdManager::GetInstance()->ShowInterstitial();
    count = 0;
  }
  progress->SetClearCountToShowInterstitialAd(count);
  StartCoroutine(DisplayResult(isWon));
}

Routine PauseMenu::DisplayResult(bool isWon) {
  SetActive(objResult, true);
  MyAdManager::GetInstance()->ShowRectangle(true);
  const int level = GameController::GetInstance()->GetPlayingLevel();
  if (imgComment && level >= 1 && level <= static_cast<int>(commentSprites.size())) {
    if (auto* image = imgComment->GetComponent<Image>()) {
      image->sprite = commentSprites[static_cast<std::size_t>(level - 1)];
    }
  }
  ShowRandomComment(listResultComments, textComment, Consts::DEFAULT_RESULT_COMMENT);
  PlayMoveIn(objComment);
  for (const Handle<GameObject>& star : resultStars)
    SetActive(star, false);
  RunControl* run = Run();
  const RunResult* result = run ? run->Result() : nullptr;
  if (textMissedStars) {
    if (auto* text = textMissedStars->GetComponent<Text>()) {
      text->text = isWon && result ? MissedStarsLine(result->earned) : std::string();
    }
  }
  if (isWon && result) StartCoroutine(FillStars(result->earned));
  co_await MyUtils::GetInstance()->WaitForRealSeconds(0.3f);
  SetActive(isWon ? btnNext : btnRetryOnResult, true);
}

Routine PauseMenu::FillStars(StarPlaces earned) {
  // Each earned star in its own place, so a missed one stays an empty socket between them; the
  // dings still rise with every star lit.
  int lit = 0;
  for (std::size_t i = 0; i < earned.size() && i < resultStars.size(); ++i) {
    if (!earned[i]) continue;
    co_await MyUtils::GetInstance()->WaitForRealSeconds(starFillInterval);
    SetActive(resultStars[i], true);
    if (soundManager) soundManager->PlayStarSE(lit);
    ++lit;
  }
}

void PauseMenu::ShowEnding() {
  if (!objEnding || objEnding->activeSelf()) return;
  GameController* progress = GameController::GetInstance();
  constexpr int kStages = Consts::MAX_LEVEL_NUMBER * Consts::MAX_STAGE_NUMBER;
  int stars = 0;
  int cleared = 0;
  for (int level = 1; level <= Consts::MAX_LEVEL_NUMBER; ++level) {
    for (int stage = 1; stage <= Consts::MAX_STAGE_NUMBER; ++stage) {
      // As the stage buttons of the title show them, so the two agree.
      stars += progress->GetShownStars(level, stage);
      cleared += progress->IsStageCleared(level, stage) ? 1 : 0;
    }
  }
  auto write = [](const Handle<GameObject>& label, std::string text) {
    if (!label) return;
    if (auto* t = label->GetComponent<Text>()) t->text = std::move(text);
  };
  // Only a campaign with nothing left to clear is called all clear.
  const bool allClear = cleared == kStages;
  write(textEndingTitle, allClear ? "ALL CLEAR!" : "THE END!");
  write(textEndingStars,
        std::to_string(stars) + " OF " + std::to_string(kStages * run_score::kMaxStars) + " STARS");
  write(textEndingStages,
        allClear ? "EVERY STAGE CLEARED"
                 : std::to_string(cleared) + " OF " + std::to_string(kStages) + " STAGES CLEARED");
  Log::Info("ending: " + std::to_string(cleared) + " of " + std::to_string(kStages) +
            " stages cleared, " + std::to_string(stars) + " stars");
  // The ending takes the result panel's place, and the result panel's ad goes with it.
  SetActive(objResult, false);
  MyAdManager::GetInstance()->ShowRectangle(false);
  SetActive(objEnding, true);
  PlayMoveIn(objEnding);
}

void PauseMenu::OnClickEndingToTitle() {
  if (IsLeaving()) return;
  PlayClick();
  Exit();
}

void PauseMenu::OnClickNextStage() {
  // A second tap in the frame of the first would store the stage after next.
  if (IsLeaving()) return;
  PlayClick();
  // Next is offered once a stage is cleared: after the campaign's last stage its end is marked
  // before the title. A last stage skipped with the video goes on as any other.
  GameController* progress = GameController::GetInstance();
  if (objEnding && progress->GetPlayingLevel() >= Consts::MAX_LEVEL_NUMBER &&
      progress->GetPlayingStage() >= Consts::MAX_STAGE_NUMBER) {
    ShowEnding();
    return;
  }
  GoToNextStage();
}

void PauseMenu::GoToNextStage() {
  if (IsLeaving()) return;
  GameController* progress = GameController::GetInstance();
  const int stage = progress->GetPlayingStage();
  const int level = progress->GetPlayingLevel();
  if (stage >= Consts::MAX_STAGE_NUMBER) {
    Exit();
    return;
  }
  std::string sceneName = world().activeSceneName();
  progress->SetPlayingStage(stage + 1);
  if (auto data = StageData::LoadLevel(level)) {
    if (const Stage* next = StageData::FindStage(*data, stage + 1)) {
      // A record naming no scene there is would leave the player on the result panel for
      // good; the current scene plays the new stage instead, as when there is no record.
      if (world().scenes().Has(next->background)) {
        sceneName = next->background;
      } else {
        Log::Error("stage " + std::to_string(stage + 1) + " of level " + std::to_string(level) +
                   ": no scene named \"" + next->background + "\"");
      }
    }
  }
  Retry(sceneName);
}

}  // namespace meander
