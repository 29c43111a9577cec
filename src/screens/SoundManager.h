#pragma once
// Plays the game's music and its button, start, clear and crash effects through eight audio
// sources set up in the scene. Every start is gated by the player's sound switch
// (GameController::IsSoundOn, read anew each call); stopping, pausing and resuming are not.

#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace meander {

class SoundManager : public Component {
 public:
  Handle<AudioSource> topBGM;
  Handle<AudioSource> desertBGM;
  Handle<AudioSource> jungleBGM;
  Handle<AudioSource> snowBGM;
  Handle<AudioSource> btnClickSE;
  Handle<AudioSource> startGameSE;
  Handle<AudioSource> gameClearSE;
  Handle<AudioSource> crashSound;
  /// The music this manager started and has not stopped since (at most one entry).
  std::vector<Handle<AudioSource>> listAudioPlaying;

  void PlayTopBGM();
  /// Starts the stage music named `bgm` ("desert", "jungle", "snow"); an empty name changes
  /// nothing, any other name stops all music and starts none.
  void PlayGamePlayBGM(std::string_view bgm);
  void StopAllBGM();
  void PauseSound();
  void ResumeSound();
  void PlayBtnClickSE();
  void PlayStartGameSE();
  void PlayGameClearSE();
  void PlayCrashSound();

 private:
  static void PlayEffect(const Handle<AudioSource>& source);
};

}  // namespace meander
