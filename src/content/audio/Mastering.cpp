#include "content/audio/Mastering.h"

#include <algorithm>
#include <cmath>

#include "content/audio/SynthMath.h"

namespace meander::synth {

PcmBuffer Mastering::ToPcm(MixBuffer mix, float peak) {
  auto samples = mix.samples();
  const int channels = mix.channels();
  if (!mix.loops()) {
    const std::int64_t fade = std::min<std::int64_t>(mix.frames(), Frames(0.015));
    const std::int64_t from = mix.frames() - fade;
    for (std::int64_t i = 0; i < fade; ++i) {
      const float g = 1.0f - static_cast<float>(i + 1) / static_cast<float>(fade);
      for (int c = 0; c < channels; ++c)
        samples[static_cast<std::size_t>((from + i) * channels + c)] *= g;
    }
  }
  const float loudest = mix.Peak();
  const float scale = loudest > 0.0f ? std::clamp(peak, 0.0f, 0.99f) * 32767.0f / loudest : 0.0f;
  PcmBuffer pcm;
  pcm.sampleRate = kSampleRate;
  pcm.channels = channels;
  pcm.samples.resize(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    pcm.samples[i] =
        static_cast<std::int16_t>(std::clamp(std::lround(samples[i] * scale), -32767L, 32767L));
  }
  return pcm;
}

}  // namespace meander::synth
