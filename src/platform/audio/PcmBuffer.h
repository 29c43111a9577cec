#pragma once
// Decoded sound: interleaved signed 16-bit samples at a sample rate. The format the clip bank
// hands to the device output and the WAV writer reads.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace meander {

struct PcmBuffer {
  int sampleRate = 44100;
  int channels = 1;                   // 1 mono, 2 stereo (left, right)
  std::vector<std::int16_t> samples;  // frames x channels, interleaved

  /// Sample frames (one sample per channel).
  std::size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  /// Length in seconds.
  double seconds() const {
    return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
  }
};

}  // namespace meander
