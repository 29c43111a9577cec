// The skip-stage offer: the watch-video popup, the rewarded video and the move to the next stage
// it earns.
#include "menus/PauseMenu.h"

#include "ads/MyAdManager.h"
#include "menus/MenuSteps.h"
#include "platform/core/World.h"
#include "screens/SoundManager.h"
#include "state/RunControl.h"

namespace meander {

using menu_steps::PlayMoveIn;
using menu_steps::SetActive;
using Holder = RunControl::Holder;

void PauseMenu::OnClickSkipStage() {
  if (IsLeaving()) return;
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
  if (IsLeaving()) return;
  OnClickCancelWatchVideo();
  SetActive(textNoVideo, false);
  // The player asked for a video, not for play: without one they stay on the paused panel and
  // are told why, and resume when they choose to.
  if (!MyAdManager::GetInstance()->ShowRewardedSkipStage()) SetActive(textNoVideo, true);
}

void PauseMenu::OnRewaredSkipStageOpening() {
  if (soundManager) soundManager->PauseSound();
  if (RunControl* run = Run()) run->Freeze(Holder::FullScreenAd);
}

void PauseMenu::OnRewaredSkipStageEarned() {
  isRewaredSkipStage = true;
}

void PauseMenu::OnRewaredSkipStageClosed() {
  if (RunControl* run = Run()) run->Unfreeze(Holder::FullScreenAd);
  if (isRewaredSkipStage) {
    if (soundManager) soundManager->ResumeSound();
    // Nothing, when the player has already left the scene by another button (a close reported
    // late): the first way out wins.
    GoToNextStage();
    return;
  }
  // Closed without the reward: the player is back on the pause panel the video was started
  // from, which holds the game still and the music paused until they resume.
}

}  // namespace meander
