// The pause panel and the tutorial, the freeze under full-screen ads, and leaving the scene.
#include "menus/PauseMenu.h"

#include "ads/MyAdManager.h"
#include "menus/MenuSteps.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/RunControl.h"
#include "state/TimeScale.h"

namespace meander {

using menu_steps::SetActive;
using Holder = RunControl::Holder;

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

bool PauseMenu::isFinished() const {
  const RunControl* run = Run();
  return run && run->HasEnded();
}

bool PauseMenu::IsPausePanelOpen() const {
  return pauseMenu && pauseMenu->activeSelf();
}

bool PauseMenu::IsLeaving() const {
  return leaving_;
}

void PauseMenu::PlayClick() {
  if (soundManager) soundManager->PlayBtnClickSE();
}

void PauseMenu::Pause() {
  // Nor once the scene is being left: the panel's buttons would come back over the loading
  // label.
  if (isFinished() || IsLeaving()) return;
  if (soundManager) soundManager->PauseSound();
  if (RunControl* run = Run()) run->Freeze(Holder::PausePanel);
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
  // Lets go of the pause only: a cut-in that was up when the panel opened finishes first.
  if (RunControl* run = Run()) run->Unfreeze(Holder::PausePanel);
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
  if (IsLeaving()) return;
  leaving_ = true;
  TimeScale::Play();
  world().LoadScene(sceneName);
  GameController* progress = GameController::GetInstance();
  if (progress->GetRetryCount() > 2 && MyAdManager::GetInstance()->ShowInterstitial()) {
    progress->SetRetryCount(0);
  }
}

void PauseMenu::Exit() {
  if (IsLeaving()) return;
  leaving_ = true;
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

void PauseMenu::OnInterstitialOpened() {
  if (soundManager) soundManager->PauseSound();
  if (RunControl* run = Run()) run->Freeze(Holder::FullScreenAd);
}

void PauseMenu::OnInterstitialClosed() {
  // The ad lets go of its own hold only: a pause panel (the tutorial is shown inside it) or the
  // end screens go on holding the game as they did.
  if (RunControl* run = Run()) run->Unfreeze(Holder::FullScreenAd);
  // A pause panel opened while the ad was up (the window lost its focus, Escape) keeps the
  // music paused too, until the player resumes.
  if (IsPausePanelOpen()) return;
  if (soundManager) soundManager->ResumeSound();
}

void PauseMenu::OnClickPause() {
  PlayClick();
  Pause();
}

void PauseMenu::OnClickBack() {
  if (IsLeaving()) return;
  PlayClick();
  GameController::GetInstance()->SetNeedShowInterstitialOnTop(Consts::STATE_ON);
  Exit();
}

void PauseMenu::OnClickRetry() {
  // A second tap while the scene is going counts no second retry.
  if (IsLeaving()) return;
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

RunControl* PauseMenu::Run() const {
  // Looked up when asked, as the scene may replace its run (a test does); the scene keeps the
  // answer until its objects change.
  return scene().FindFirst<RunControl>();
}

}  // namespace meander
