/*
 * Measures a clip in one pass over its samples for loudness and one per channel for jumps between
 * frames. Samples are interleaved, so neighbours in time lie ch apart.
 */
#include "content/audio/SoundStats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace meander {

SoundStats SoundStats::Of(const PcmBuffer& pcm) {
  SoundStats s;
  const std::size_t frames = pcm.frames();
  const auto ch = static_cast<std::size_t>(pcm.channels);
  // Leaves all figures at 0 and avoids dividing by a sample count of 0.
  if (frames == 0) return s;
  // Maps -32768 to exactly 1.0; 32767 comes out just below.
  constexpr double kFull = 32768.0;
  double sum = 0.0;
  for (std::int16_t v : pcm.samples) {
    s.peak = std::max(s.peak, std::fabs(v / kFull));
    sum += (v / kFull) * (v / kFull);
  }
  s.rms = std::sqrt(sum / static_cast<double>(pcm.samples.size()));
  for (std::size_t c = 0; c < ch; ++c) {
    for (std::size_t i = 0; i + 1 < frames; ++i) {
      const double step = std::fabs(pcm.samples[(i + 1) * ch + c] - pcm.samples[i * ch + c]);
      s.maxStep = std::max(s.maxStep, step / kFull);
    }
    const double seam = std::fabs(pcm.samples[c] - pcm.samples[(frames - 1) * ch + c]);
    s.seamStep = std::max(s.seamStep, seam / kFull);
  }
  return s;
}

// Half of full scale, 0.5, gives about -6.0 dB.
double SoundStats::Dbfs(double level) {
  return level > 0.0 ? 20.0 * std::log10(level) : -std::numeric_limits<double>::infinity();
}

}  // namespace meander
