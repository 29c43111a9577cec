/*
 * Turns questions about the player's progress into single reads and writes of SettingsStore, with
 * the default passed to each read standing for a player who has not got that far. A stage's getter
 * and setter build their key through the same helper, so both meet on one entry. Clears, unlocks
 * and bests are separate entries: ClearStage neither unlocks a stage nor records stars, so a
 * caller makes each call itself.
 */
#include "state/GameController.h"

#include <algorithm>

#include "platform/store/SettingsStore.h"
#include "state/Consts.h"
#include "state/RunResult.h"

namespace meander {

namespace {
// A key that was never written reads as off, and so does a stored value other than STATE_ON.
bool IsOn(const std::string& key) {
  return SettingsStore::GetInt(key, Consts::STATE_OFF) == Consts::STATE_ON;
}
// The keys put the stage first although the operations take the level first.
std::string UnlockedKey(int level, int stage) {
  // Level 2, stage 5 passes 5 and then 2. Swapping the order here would look up other entries than
  // those already saved.
  return Consts::Format(Consts::KEY_IS_STAGE_UNLOCKED_STAGE_IN_LEVEL, stage, level);
}
std::string ClearedKey(int level, int stage) {
  return Consts::Format(Consts::KEY_IS_STAGE_CLEARED_STAGE_IN_LEVEL, stage, level);
}
std::string BestShareKey(int level, int stage) {
  return Consts::Format(Consts::KEY_BEST_SHARE_STAGE_IN_LEVEL, stage, level);
}
std::string BestStarsKey(int level, int stage) {
  return Consts::Format(Consts::KEY_BEST_STARS_STAGE_IN_LEVEL, stage, level);
}
}  // namespace

GameController* GameController::GetInstance() {
  if (!instance) instance = new GameController();  // lives for the whole run
  return instance;
}

bool GameController::IsSoundOn() const {
  // IsOn would not do here, since its default is off: sound is on until a state is stored.
  return SettingsStore::GetInt(Consts::KEY_SOUND_STATE, Consts::STATE_ON) == Consts::STATE_ON;
}

void GameController::SetSoundState(int state) {
  SettingsStore::SetInt(Consts::KEY_SOUND_STATE, state);
}

bool GameController::IsStageUnlocked(int level, int stage) const {
  return stage == 1 || IsOn(UnlockedKey(level, stage));
}

void GameController::UnlockStage(int level, int stage) {
  SettingsStore::SetInt(UnlockedKey(level, stage), Consts::STATE_ON);
}

bool GameController::IsStageCleared(int level, int stage) const {
  return IsOn(ClearedKey(level, stage));
}

void GameController::ClearStage(int level, int stage) {
  SettingsStore::SetInt(ClearedKey(level, stage), Consts::STATE_ON);
}

int GameController::GetBestShare(int level, int stage) const {
  return SettingsStore::GetInt(BestShareKey(level, stage), kNone);
}

bool GameController::KeepBestShare(int level, int stage, int share) {
  // With no stored best this compares against kNone (-1), so even a first run of 0 percent is
  // stored and returns true; equalling the best later returns false.
  if (share <= GetBestShare(level, stage)) return false;
  SettingsStore::SetInt(BestShareKey(level, stage), share);
  return true;
}

int GameController::GetBestStars(int level, int stage) const {
  return SettingsStore::GetInt(BestStarsKey(level, stage), 0);
}

bool GameController::KeepBestStars(int level, int stage, int stars) {
  // The default is 0 here, not kNone, so a run without stars writes nothing and returns false.
  if (stars <= GetBestStars(level, stage)) return false;
  SettingsStore::SetInt(BestStarsKey(level, stage), stars);
  return true;
}

int GameController::GetShownStars(int level, int stage) const {
  if (!IsStageCleared(level, stage)) return 0;
  // The lower bound serves a cleared stage with no stored stars: 0 shows as 1, while a stored 2
  // stays 2.
  return std::clamp(GetBestStars(level, stage), 1, run_score::kMaxStars);
}

int GameController::GetPlayingLevel() const {
  return SettingsStore::GetInt(Consts::KEY_PLAYING_LEVEL, 0);
}

void GameController::SetPlayingLevel(int level) {
  SettingsStore::SetInt(Consts::KEY_PLAYING_LEVEL, level);
}

int GameController::GetPlayingStage() const {
  return SettingsStore::GetInt(Consts::KEY_PLAYING_STAGE, 0);
}

void GameController::SetPlayingStage(int stage) {
  SettingsStore::SetInt(Consts::KEY_PLAYING_STAGE, stage);
}

int GameController::GetRetryCount() const {
  return SettingsStore::GetInt(Consts::KEY_RETRY_COUNT, 0);
}

void GameController::SetRetryCount(int count) {
  SettingsStore::SetInt(Consts::KEY_RETRY_COUNT, count);
}

bool GameController::IsRequestReviewApp() const {
  return IsOn(Consts::KEY_REQUEST_REVIEW_APP);
}

void GameController::SetAlreadyRequestReviewApp() {
  SettingsStore::SetInt(Consts::KEY_REQUEST_REVIEW_APP, Consts::STATE_ON);
}

bool GameController::NeedShowInterstitialOnTop() const {
  return IsOn(Consts::KEY_NEED_SHOW_INTERSTITIAL_ON_TOP);
}

void GameController::SetNeedShowInterstitialOnTop(int state) {
  SettingsStore::SetInt(Consts::KEY_NEED_SHOW_INTERSTITIAL_ON_TOP, state);
}

int GameController::GetClearCountToShowInterstitialAd() const {
  return SettingsStore::GetInt(Consts::KEY_CLEAR_COUNT_SHOW_INTERSTITIAL, 0);
}

void GameController::SetClearCountToShowInterstitialAd(int count) {
  SettingsStore::SetInt(Consts::KEY_CLEAR_COUNT_SHOW_INTERSTITIAL, count);
}

}  // namespace meander
