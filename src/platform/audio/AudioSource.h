#pragma once
// An audio source: a sound player bound to one clip. Play starts the clip from the beginning
// (restarting it when already playing), Stop ends and rewinds, Pause holds the position and
// UnPause continues from it. The position advances in real seconds (sound does not follow the
// time scale) times the pitch; a clip that is not looping stops at its end. Headless, the state
// and position are kept exactly as with a device, so tests can see what plays.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace meander {

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  /// Seconds into the clip.
  float time() const { return position_; }
  float volume() const { return volume_; }
  void SetVolume(float v);
  /// Playback rate: 1 plays the clip as made, 2 an octave higher and twice as fast; clamped to
  /// [kMinPitch, kMaxPitch]. May change while playing (an engine note following revs).
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  static constexpr float kMinPitch = 0.25f;
  static constexpr float kMaxPitch = 4.0f;
  /// Times Play was called (tests count restarts with it).
  int playCount() const { return playCount_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Output side: a channel id the output may keep.
  int channel = -1;

 private:
  void TraceAction(const char* action);
  void Advance();

  bool playing_ = false;
  bool paused_ = false;
  float position_ = 0.0f;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  int playCount_ = 0;
};

}  // namespace meander
