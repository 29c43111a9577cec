#pragma once
// Where the notes of a clip are summed: float samples, mono or stereo, of a fixed length. A
// looping buffer wraps what runs past its end round to its start, as it would sound when the
// clip loops, so the seam between the end and the start is as smooth as any other moment.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace meander::synth {

class MixBuffer {
 public:
  MixBuffer(int channels, std::int64_t frames, bool loops);
  /// The same buffer with its samples laid out later by Grow, a part at a time (a music track's
  /// mix is megabytes of zeros to write): nothing may be read or added until it is whole.
  static MixBuffer Unfilled(int channels, std::int64_t frames, bool loops);

  int channels() const { return channels_; }
  std::int64_t frames() const { return frames_; }
  bool loops() const { return loops_; }
  std::span<float> samples() { return samples_; }
  std::span<const float> samples() const { return samples_; }

  /// Adds mono `sound` from frame `start`, scaled by `left` and `right` (a mono buffer takes
  /// their mean). Past the end it wraps (looping) or is dropped.
  void Add(std::span<const float> sound, std::int64_t start, float left, float right);
  /// Adds `other` (same shape) times `gain`.
  void Mix(const MixBuffer& other, float gain);
  /// The largest absolute sample.
  float Peak() const;
  /// Gives the memory under samples [0, count) back to the system where it can (whole pages),
  /// for a buffer read once from the front to its end: those samples read as zero afterwards.
  void ReleaseFront(std::size_t count);
  /// Lays out up to `count` more samples of an Unfilled buffer (silence); true once it is whole.
  bool Grow(std::size_t count);

 private:
  struct UnfilledTag {};
  MixBuffer(int channels, std::int64_t frames, bool loops, UnfilledTag);

  int channels_;
  std::int64_t frames_;
  bool loops_;
  std::vector<float> samples_;
};

}  // namespace meander::synth
