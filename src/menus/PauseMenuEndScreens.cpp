// The end screens of a run: the stage-cleared button, the result panel with its stars and the
// next-stage button, the game-over panel with the distance, the car and its retry button, and
// the comments they show.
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
    return;
  }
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
  if (isWon && result) StartCoroutine(FillStars(result->stars));
  co_await MyUtils::GetInstance()->WaitForRealSeconds(0.3f);
  SetActive(isWon ? btnNext : btnRetryOnResult, true);
}

Routine PauseMenu::FillStars(int stars) {
  const int count = std::min(stars, static_cast<int>(resultStars.size()));
  for (int i = 0; i < count; ++i) {
    co_await MyUtils::GetInstance()->WaitForRealSeconds(starFillInterval);
    SetActive(resultStars[static_cast<std::size_t>(i)], true);
    if (soundManager) soundManager->PlayStarSE(i);
  }
}

void PauseMenu::OnClickNextStage() {
  // A second tap in the frame of the first would store the stage after next.
  if (IsLeaving()) return;
  PlayClick();
  GoToNextStage();
}

void PauseMenu::GoToNextStage() {
  if (IsLeaving()) return;
  GameController* progress = GameController::GetInstance();
  const int stage = progress->GetPlayingStage();
  if (stage >= Consts::MAX_STAGE_NUMBER) {
    Exit();
    return;
  }
  const int level = progress->GetPlayingLevel();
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
