#pragma once
// The progress store: reads and writes the player's progress and a few flags in the settings
// store. Holds nothing in memory, so what one scene writes the next one reads.

namespace meander {

class GameController {
 public:
  /// The singleton, created on the first call.
  static GameController* GetInstance();

  bool IsSoundOn() const;
  void SetSoundState(int state);
  /// Stage 1 of every level is always unlocked.
  bool IsStageUnlocked(int level, int stage) const;
  void UnlockStage(int level, int stage);
  bool IsStageCleared(int level, int stage) const;
  void ClearStage(int level, int stage);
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
