#pragma once
// Where audio sources make sound. Headless there is none and sources only keep their state; a
// window run installs a device output (one channel per source). Process-wide, like the device.

namespace meander {

class AudioSource;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(AudioSource& source) = 0;
  virtual void Stop(AudioSource& source) = 0;
  virtual void Pause(AudioSource& source) = 0;
  virtual void Resume(AudioSource& source) = 0;
  virtual void SetVolume(AudioSource& source) = 0;
  /// The source is going away; release its channel.
  virtual void Release(AudioSource& source) = 0;
  /// The source's pitch changed.
  virtual void SetPitch(AudioSource&) {}
  /// Once a frame for every source that updates: lets the output follow what it is not told
  /// about (its own clock reaching the clip's end, a clip that became ready, a sound switch).
  virtual void Update(AudioSource&) {}

  /// The output in use, or nullptr (silent).
  static AudioOutput* Current() { return current_; }
  static void SetCurrent(AudioOutput* output) { current_ = output; }

 private:
  static inline AudioOutput* current_ = nullptr;
};

}  // namespace meander
