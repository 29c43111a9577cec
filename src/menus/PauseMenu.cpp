#include "menus/PauseMenu.h"

#include "ads/MyAdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/system/Links.h"
#include "platform/system/Log.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/StageRun.h"
#include "screens/MoveTo.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/MyUtils.h"
#include "state/StageData.h"
#include "state/TimeScale.h"

namespace meander {

namespace {

constexpr const char* kMoveIn = "LevelMoveInFromLeft";

// A missing scene reference leaves its step out; the menu goes on with the others.
void SetActive(const Handle<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void PlayMoveIn(const Handle<GameObject>& object) {
  if (!object) return;
  if (auto* player = object->GetComponent<AnimationPlayer>()) player->Play(kMoveIn);
}

}  // namespace

void PauseMenu::Start() {
  StartCoroutine(StartUp());
}

Routine PauseMenu::StartUp() {
  MyAdManager* ads = MyAdManager::GetInstance();
  ads->OnInterstitialOpened += MyAdEventHandler::Bind(this, &PauseMenu::OnInterstitialOpened);
  ads->OnInterstitialClosed += MyAdEventHandler::Bind(this, &PauseMenu::OnInterstitialClosed);
  ads->OnRewaredSkipStageOpening +=
      MyAdEventHandler::Bind(this, &PauseMenu::OnRewaredSkipStageOpening);
  ads->OnRewaredSkipStageClosed +=
      MyAdEventHandler::Bind(this, &PauseMenu::OnRewaredSkipStageClosed);
  ads->OnRewaredSkipStageEarned +=
      MyAdEventHandler::Bind(this, &PauseMenu::OnRewaredSkipStageEarned);

  isRewaredSkipStage = false;
  soundManager = soundManagerObject ? soundManagerObject->GetComponent<SoundManager>() : nullptr;

  GameController* progress = GameController::GetInstance();
  if (progress->GetPlayingLevel() == 1 && progress->GetPlayingStage() == 1) {
    // The very first stage always starts frozen on the how-to-play picture.
    Pause();
    ShowTutorial();
  }
  if (objWatchVideoPopup) startPosOfVideoPopup = objWatchVideoPopup->transform().position();

  co_await EndOfFrame{};
  ParseCommentData();
}

void PauseMenu::Update() {
  if (world().input().GetKeyDown(Key::Escape)) Pause();
}

void PauseMenu::OnApplicationFocus(bool hasFocus) {
  // Only a running stage is paused: an open panel (pause, tutorial, skip-stage offer or the
  // loading label) stays as it is, and a menu without a panel could never be resumed.
  if (hasFocus || isFinished() || !pauseMenu || pauseMenu->activeSelf()) return;
  Pause();
}

void PauseMenu::OnDestroy() {
  // The ad manager outlives the scene; never create it just to unsubscribe.
  MyAdManager* ads = MyAdManager::instance;
  if (!ads) return;
  ads->OnInterstitialOpened -= MyAdEventHandler::Bind(this, &PauseMenu::OnInterstitialOpened);
  ads->OnInterstitialClosed -= MyAdEventHandler::Bind(this, &PauseMenu::OnInterstitialClosed);
  ads->OnRewaredSkipStageOpening -=
      MyAdEventHandler::Bind(this, &PauseMenu::OnRewaredSkipStageOpening);
  ads->OnRewaredSkipStageClosed -=
      MyAdEventHandler::Bind(this, &PauseMenu::OnRewaredSkipStageClosed);
  ads->OnRewaredSkipStageEarned -=
      MyAdEventHandler::Bind(this, &PauseMenu::OnRewaredSkipStageEarned);
}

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

bool PauseMenu::isFinished() const {
  const StageRun* run = Run();
  return run && run->HasEnded();
}

bool PauseMenu::IsPausePanelOpen() const {
  return pauseMenu && pauseMenu->activeSelf();
}

void PauseMenu::PlayClick() {
  if (soundManager) soundManager->PlayBtnClickSE();
}

void PauseMenu::Pause() {
  if (isFinished()) return;
  if (soundManager) soundManager->PauseSound();
  if (StageRun* run = Run()) run->Freeze();
  SetActive(bgBlur, true);
  SetActive(pauseMenu, true);
  SetActive(btnRetry, true);
  SetActive(btnStageSkip, true);
  SetActive(btnTutorial, true);
  SetActive(btnHome, true);
  SetActive(imgTutorial, false);
  SetActive(btnResume2, false);
  SetActive(textNoVideo, false);
}

void PauseMenu::Resume() {
  SetActive(textNoVideo, false);
  SetActive(bgBlur, false);
  SetActive(pauseMenu, false);
  if (soundManager) soundManager->ResumeSound();
  if (StageRun* run = Run()) run->Unfreeze();
}

void PauseMenu::ShowTutorial() {
  // The tutorial's own button takes the message's place.
  SetActive(textNoVideo, false);
  SetActive(btnRetry, false);
  SetActive(btnStageSkip, false);
  SetActive(btnTutorial, false);
  SetActive(btnHome, false);
  SetActive(imgTutorial, true);
  SetActive(btnResume2, true);
}

void PauseMenu::Retry(const std::string& sceneName) {
  TimeScale::Play();
  world().LoadScene(sceneName);
  GameController* progress = GameController::GetInstance();
  if (progress->GetRetryCount() > 2 && MyAdManager::GetInstance()->ShowInterstitial()) {
    progress->SetRetryCount(0);
  }
}

void PauseMenu::Exit() {
  TimeScale::Play();
  SetActive(btnResume, false);
  SetActive(btnResume2, false);
  SetActive(btnRetry, false);
  SetActive(btnStageSkip, false);
  SetActive(btnTutorial, false);
  SetActive(btnHome, false);
  SetActive(textNoVideo, false);
  SetActive(exitLoadingText, true);
  world().LoadSceneAsync(garageName);
}

Routine PauseMenu::DisplayGameOver(bool isWon) {
  Log::Info(isWon ? "game over display: stage cleared" : "game over display: car wrecked");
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
  ShowRandomComment(listGameOverComments, textCommentGameOver, Consts::DEFAULT_GAMEOVER_COMMENT);
  PlayMoveIn(objGameOver);
  co_return;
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
  co_await MyUtils::GetInstance()->WaitForRealSeconds(0.3f);
  SetActive(isWon ? btnNext : btnRetryOnResult, true);
}

void PauseMenu::OnClickNextStage() {
  PlayClick();
  GoToNextStage();
}

void PauseMenu::GoToNextStage() {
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

void PauseMenu::OnClickReviewApp() {
  SetActive(objReview, false);
  Links::Open(Consts::URL_REVIEW_APP_ANDROID);
  GameController::GetInstance()->SetAlreadyRequestReviewApp();
}

void PauseMenu::OnClickCancelReviewApp() {
  SetActive(objReview, false);
}

void PauseMenu::OnClickSkipStage() {
  PlayClick();
  SetActive(bgBlurVideo, true);
  SetActive(objWatchVideoPopup, true);
  PlayMoveIn(objWatchVideoPopup);
}

void PauseMenu::OnClickCancelWatchVideo() {
  SetActive(bgBlurVideo, false);
  SetActive(objWatchVideoPopup, false);
  if (objWatchVideoPopup) objWatchVideoPopup->transform().SetPosition(startPosOfVideoPopup);
}

void PauseMenu::OnClickWatchVideo() {
  OnClickCancelWatchVideo();
  SetActive(textNoVideo, false);
  // The player asked for a video, not for play: without one they stay on the paused panel and
  // are told why, and resume when they choose to.
  if (!MyAdManager::GetInstance()->ShowRewardedSkipStage()) SetActive(textNoVideo, true);
}

void PauseMenu::OnRewaredSkipStageOpening() {
  if (soundManager) soundManager->PauseSound();
  if (StageRun* run = Run()) run->Freeze();
}

void PauseMenu::OnRewaredSkipStageEarned() {
  isRewaredSkipStage = true;
}

void PauseMenu::OnRewaredSkipStageClosed() {
  if (isRewaredSkipStage) {
    if (soundManager) soundManager->ResumeSound();
    GoToNextStage();
    return;
  }
  // Closed without the reward: the player is back on the pause panel the video was started
  // from, so the game stays frozen and the music paused until they resume. A close reported
  // late, after the player has already resumed, leaves the running game alone.
  if (StageRun* run = Run(); run && IsPausePanelOpen()) run->Freeze();
}

void PauseMenu::OnInterstitialOpened() {
  if (soundManager) soundManager->PauseSound();
  if (StageRun* run = Run()) run->Freeze();
}

void PauseMenu::OnInterstitialClosed() {
  // A pause panel opened while the ad was up (the window lost its focus, Escape) keeps the game
  // paused, music too, until the player resumes; the tutorial is shown inside that panel.
  if (IsPausePanelOpen()) return;
  if (soundManager) soundManager->ResumeSound();
  // Once play has ended the end screens hold the time scale the end of play gave them.
  if (isFinished()) return;
  // The tutorial picture counts as shown until the next pause (it stays on inside the hidden
  // panel after a resume from it), and while it does the game stays frozen.
  if (StageRun* run = Run(); run && !(imgTutorial && imgTutorial->activeSelf())) run->Unfreeze();
}

void PauseMenu::OnClickPause() {
  PlayClick();
  Pause();
}

void PauseMenu::OnClickBack() {
  PlayClick();
  GameController::GetInstance()->SetNeedShowInterstitialOnTop(Consts::STATE_ON);
  Exit();
}

void PauseMenu::OnClickRetry() {
  PlayClick();
  GameController* progress = GameController::GetInstance();
  progress->SetRetryCount(progress->GetRetryCount() + 1);
  Retry(world().activeSceneName());
}

void PauseMenu::OnClickBtnTutorial() {
  PlayClick();
  ShowTutorial();
}

void PauseMenu::OnClickClosePauseMenu() {
  PlayClick();
  Resume();
}

StageRun* PauseMenu::Run() const {
  // Looked up when asked, as the scene may replace its run (a test does); the scene keeps the
  // answer until its objects change.
  return scene().FindFirst<StageRun>();
}

}  // namespace meander
