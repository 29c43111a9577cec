#pragma once
// Plays the game's music and its effects (button, start, the start line's countdown, clear and
// crash; on the road a near miss, a skid, the meander car's horn and its crunch into traffic; the
// cut-in and game-over stings) through audio sources set up in the scene. Every start is gated by
// the player's sound switch (GameController::IsSoundOn, read anew each call); stopping, pausing and
// resuming are not.
//
// Under that master switch the title's settings panel keeps a music switch, an effects switch
// and a music volume in the settings store ("Music" and "Effect", 3 for on, and "MusicVolume"
// from 0 to 1). They are read anew at every start too, so a scene follows what was chosen
// before it opened; a key never written reads as on and full volume, which is what plays for a
// new player. Music switched off is still asked for: the track is remembered, so switching the
// music back on (ApplyMusicSettings) starts it again.

#include <array>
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
  /// The start line's beeps: one for each number, a higher one for GO.
  Handle<AudioSource> countdownSE;
  Handle<AudioSource> countdownGoSE;
  Handle<AudioSource> nearMissSE;
  Handle<AudioSource> skidSE;
  Handle<AudioSource> hornSE;
  Handle<AudioSource> cutInSE;
  Handle<AudioSource> gameOverSE;
  /// The meander car hitting traffic: not the player's own crash.
  Handle<AudioSource> trafficCrashSound;
  Handle<AudioSource> starSE;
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
  void PlayCountdownSE();
  void PlayCountdownGoSE();
  void PlayNearMissSE();
  void PlaySkidSE();
  void PlayHornSE();
  void PlayCutInSE();
  void PlayGameOverSE();
  void PlayTrafficCrashSound();

  /// Whether `source` is one of this manager's own sources (music or effect), which keep the
  /// manager's rules rather than being muted by the sound switch.
  bool Owns(const AudioSource& source) const;
  /// The ding of star `index` (0 first) filling; each star rings higher, up the major chord.
  void PlayStarSE(int index);

  /// Brings what plays in line with the stored music switch and volume: music switched off
  /// stops at once, switched back on starts the track last asked for again (under the master
  /// switch), and the music sources take the stored volume.
  void ApplyMusicSettings();

  /// The value the stored music and effects switches hold when on (the title's settings panel
  /// writes them).
  static constexpr int kOn = 3;

  /// The stored music and effects switches ("Music", "Effect"): on exactly when 3, and on when
  /// never written.
  static bool IsMusicOn();
  static bool IsEffectOn();
  /// The stored music volume ("MusicVolume") within [0, 1]; 1 when never written.
  static float MusicVolume();

  /// Takes the stored music volume.
  void Start() override;

 private:
  static void PlayEffect(const Handle<AudioSource>& source);
  /// Stops the four music sources and empties the list, keeping the track asked for.
  void StopMusicSources();
  /// Plays the track asked for when the music switches allow it.
  void StartWantedMusic();
  /// The scene's volumes of the music sources are full volume; the stored volume scales them.
  void ApplyMusicVolume();

  /// The track last asked for and not stopped by a caller since, playing or not.
  Handle<AudioSource> wantedBGM_;
  std::array<float, 4> sceneVolumes_{};
  bool sceneVolumesKnown_ = false;
};

}  // namespace meander
