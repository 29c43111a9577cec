#include "content/audio/SkidSound.h"

#include <algorithm>

#include "content/audio/Noise.h"
#include "content/audio/StateVariableFilter.h"
#include "content/audio/SynthMath.h"

namespace meander {

using namespace synth;

MixBuffer SkidSound::Render() {
  MixBuffer mix(1, Frames(kSeconds), /*loops=*/false);
  auto out = mix.samples();
  const std::size_t n = out.size();
  const auto rise = static_cast<float>(Frames(0.02));
  const auto fadeFrom = static_cast<std::size_t>(Frames(kSeconds * 0.45));
  const float fade = DecayPerSample(0.12);

  // The squeal: three partials a little apart, so they beat like rubber on tarmac, each with a
  // slow random waver of its own.
  struct Partial {
    double hz;
    float gain;
    std::uint32_t seed;
  };
  const Partial partials[] = {{1180.0, 0.5f, 11}, {1243.0, 0.35f, 12}, {2390.0, 0.15f, 13}};
  for (const Partial& p : partials) {
    Noise waver(p.seed);
    StateVariableFilter smooth(9.0, 0.0f);
    double phase = 0.0;
    float level = p.gain;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double drop = 1.0 - 0.12 * t / kSeconds;  // the car slowing
      const float wobble = 40.0f * smooth.Process(waver.Next()).low;
      phase += (p.hz * drop * (1.0 + 0.02 * wobble)) / kSampleRate;
      Wrap(phase);
      if (i >= fadeFrom) level *= fade;
      out[i] += level * std::min(1.0f, static_cast<float>(i) / rise) * SinCycle(phase);
    }
  }
  // The scrub: road noise in a band around the squeal.
  Noise noise(77);
  StateVariableFilter band(1600.0, 0.3f);
  float level = 0.35f;
  for (std::size_t i = 0; i < n; ++i) {
    if (i >= fadeFrom) level *= fade;
    out[i] +=
        level * std::min(1.0f, static_cast<float>(i) / rise) * band.Process(noise.Next()).band;
  }
  return mix;
}

}  // namespace meander
