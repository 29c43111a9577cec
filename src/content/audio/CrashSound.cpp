#include "content/audio/CrashSound.h"

#include <algorithm>
#include <cmath>

#include "content/audio/Noise.h"
#include "content/audio/StateVariableFilter.h"
#include "content/audio/SynthMath.h"

namespace meander {

using namespace synth;

MixBuffer CrashSound::Render() {
  MixBuffer mix(1, Frames(kSeconds), /*loops=*/false);
  auto out = mix.samples();
  const std::size_t n = out.size();
  const auto rise = static_cast<float>(Frames(0.002));

  // Thud: a sine falling from 110 Hz to 38 Hz.
  {
    const float die = DecayPerSample(0.22);
    const float fall = DecayPerSample(0.06);
    double excess = 110.0 / 38.0 - 1.0;
    double phase = 0.0;
    float level = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
      out[i] += level * std::min(1.0f, static_cast<float>(i) / rise) * Sin01(phase);
      phase += 38.0 * (1.0 + excess) / kSampleRate;
      excess *= fall;
      level *= die;
    }
  }
  // Burst: noise through a low-pass sweeping from 7 kHz down to 250 Hz.
  {
    Noise noise(1234);
    StateVariableFilter filter;
    const float die = DecayPerSample(0.38);
    const float sweep = DecayPerSample(0.22);
    double excess = 7000.0 - 250.0;
    float level = 0.9f;
    for (std::size_t i = 0; i < n; ++i) {
      if ((i & 15) == 0) filter.Set(250.0 + excess, 0.1f);
      out[i] +=
          level * std::min(1.0f, static_cast<float>(i) / rise) * filter.Process(noise.Next()).low;
      excess *= sweep;
      level *= die;
    }
  }
  // Clank: inharmonic partials of bent metal, just after the hit.
  {
    const double hzs[] = {382.0, 1047.0, 1633.0, 2411.0, 3296.0};
    const auto start = static_cast<std::size_t>(Frames(0.012));
    const float die = DecayPerSample(0.22);
    for (double hz : hzs) {
      double phase = 0.0;
      float level = 0.12f;
      for (std::size_t i = start; i < n; ++i) {
        out[i] += level * std::min(1.0f, static_cast<float>(i - start) / rise) * Sin01(phase);
        phase += hz / kSampleRate;
        level *= die;
      }
    }
  }
  // Debris: short, bright grains scattered over the first second, fading.
  {
    Noise place(99);
    for (int g = 0; g < 14; ++g) {
      const double at = 0.08 + 0.85 * place.Unit() * place.Unit();
      const auto start = static_cast<std::size_t>(Frames(at));
      Noise grain(static_cast<std::uint32_t>(500 + g));
      StateVariableFilter filter(2500.0 + 4000.0 * place.Unit(), 0.5f);
      const float die = DecayPerSample(0.006 + 0.01 * place.Unit());
      float level = 0.35f * static_cast<float>(1.0 - at);
      for (std::size_t i = start; i < n && level > 1e-5f; ++i) {
        out[i] += level * filter.Process(grain.Next()).band;
        level *= die;
      }
    }
  }
  return mix;
}

}  // namespace meander
