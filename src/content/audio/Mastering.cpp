#include "content/audio/Mastering.h"

#include <algorithm>
#include <cmath>

#include "content/audio/SynthMath.h"

namespace meander::synth {

PcmBuffer Mastering::ToPcm(MixBuffer mix, float rms, float ceiling) {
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
  double sum = 0.0;
  for (float v : samples)
    sum += static_cast<double>(v) * v;
  const double level = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
  double gain = 0.0;
  if (loudest > 0.0f) {
    gain = std::min(rms / level, std::clamp(ceiling, 0.0f, 0.99f) / static_cast<double>(loudest));
  }
  const auto scale = static_cast<float>(gain * 32767.0);
  PcmBuffer pcm;
  pcm.sampleRate = kSampleRate;
  pcm.channels = channels;
  // A music track's float mix is twice the size of its samples: the samples grow a block at a
  // time while the mix hands back what was read, so making a track never holds both whole.
  constexpr std::size_t kBlock = 1 << 16;
  pcm.samples.reserve(samples.size());
  for (std::size_t at = 0; at < samples.size(); at += kBlock) {
    const std::size_t end = std::min(samples.size(), at + kBlock);
    pcm.samples.resize(end);
    for (std::size_t i = at; i < end; ++i) {
      pcm.samples[i] =
          static_cast<std::int16_t>(std::clamp(std::lround(samples[i] * scale), -32767L, 32767L));
    }
    mix.ReleaseFront(end);
  }
  return pcm;
}

}  // namespace meander::synth
