#pragma once
// The device output on SDL2_mixer: one mixer channel per audio source, taken when the source
// first plays and given back when it is destroyed.
//
// Each channel plays a silent looping carrier and the output's own voice fills it from the
// clip's samples (found by clip name in a ClipBank), so the output keeps the position itself:
// pause holds it, unpause continues, looping wraps without a gap, and pitch resamples. The mixer
// still does the channel work: playing, halting, pausing, volume and the final mix.
//
// A source asked to play before its clip is in the bank waits, and the bank is asked for the
// clip; when it arrives the source starts at the position its own clock has reached, so what
// is heard matches what a headless run reports. When a music clip is asked for, the bank drops
// every other music clip that no source holds: stopped music lets go of its clip, paused music
// keeps it.
//
// The sound switch: with SetSoundSwitch the game names which sources follow its switch and how
// to read the switch; those sources keep playing but are silent while it is off.
//
// Main thread only (the voices run on the audio thread and share nothing else).

#include <functional>
#include <memory>

#include "platform/audio/AudioOutput.h"

namespace meander {

class ClipBank;

class MixerOutput : public AudioOutput {
 public:
  /// Needs an open mixer (AudioDevice opens one); plays the clips it finds in `bank`, which
  /// must outlive the output.
  explicit MixerOutput(ClipBank& bank);
  /// Halts every channel it used.
  ~MixerOutput() override;
  MixerOutput(const MixerOutput&) = delete;
  MixerOutput& operator=(const MixerOutput&) = delete;

  void Play(AudioSource& source) override;
  void Stop(AudioSource& source) override;
  void Pause(AudioSource& source) override;
  void Resume(AudioSource& source) override;
  void SetVolume(AudioSource& source) override;
  void Release(AudioSource& source) override;
  void SetPitch(AudioSource& source) override;
  void Update(AudioSource& source) override;

  /// `isOn` reads the switch (at most once a frame, and at every Play); `follows` says whether
  /// a source obeys it (asked at every Play of that source). Empty functions: no switch.
  void SetSoundSwitch(std::function<bool()> isOn, std::function<bool(AudioSource&)> follows);

  // What the device is doing, for diagnostics and tests.
  /// The mixer channel of `source`, or -1 when it never played.
  int ChannelOf(const AudioSource& source) const;
  /// True while the channel of `source` is playing and not paused (silent or not).
  bool IsSounding(const AudioSource& source) const;
  /// True while the channel of `source` is paused.
  bool IsPausedOnDevice(const AudioSource& source) const;
  /// True while `source` waits for its clip to arrive in the bank.
  bool IsWaitingForClip(const AudioSource& source) const;
  /// Mixer volume of the channel of `source`, 0 to 128; -1 without a channel.
  int ChannelVolume(const AudioSource& source) const;
  /// Seconds into the clip that the voice of `source` has reached (0 without one).
  double PlayedSeconds(const AudioSource& source) const;
  /// Channels the mixer has allocated.
  int allocatedChannels() const;
  /// Device sample rate and channel count.
  int deviceRate() const;
  int deviceChannels() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace meander
