#pragma once
// The progress store: reads and writes the player's progress and a few flags in the settings
// store. Holds nothing in memory, so what one scene writes the next one reads.

namespace meander {

class GameController {
 public:
  /// The singleton, created on the first call.
  static GameController* GetInstance();

  static constexpr int kNone = -1;

  bool IsSoundOn() const;
  void SetSoundState(int state);
  /// Stage 1 of every level is always unlocked.
  bool IsStageUnlocked(int level, int stage) const;
  void UnlockStage(int level, int stage);
  bool IsStageCleared(int level, int stage) const;
  void ClearStage(int level, int stage);
  /// The best share of the course (percent) a run of the stage reached; kNone before any run
  /// was counted (and in stores from before it was kept).
  int GetBestShare(int level, int stage) const;
  /// Keeps `share` when it beats the stored best; true when it did.
  bool KeepBestShare(int level, int stage, int share);
  /// The most stars a run of the stage earned; 0 before any (and in older stores).
  int GetBestStars(int level, int stage) const;
  /// Keeps `stars` when it beats the stored best; true when it did.
  bool KeepBestStars(int level, int stage, int stars);
  /// The stars a stage shows a player: none before it is cleared, then its best, and one for a
  /// clear from before stars were kept; never more than a run can earn.
  int GetShownStars(int level, int stage) const;
  int GetPlayingLevel() const;
  void SetPlayingLevel(int level);
  int GetPlayingStage() const;
  void SetPlayingStage(int stage);
  int GetRetryCount() const;
  void SetRetryCount(int count);
  /// True once the player agreed to review the app.
  bool IsRequestReviewApp() const;
  void SetAlreadyRequestReviewApp();
  bool NeedShowInterstitialOnTop() const;
  void SetNeedShowInterstitialOnTop(int state);
  int GetClearCountToShowInterstitialAd() const;
  void SetClearCountToShowInterstitialAd(int count);

 private:
  GameController() = default;
  static inline GameController* instance = nullptr;
};

}  // namespace meander
