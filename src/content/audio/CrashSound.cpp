#include "content/audio/CrashSound.h"

#include <algorithm>
#include <cmath>

#include "content/audio/Impacts.h"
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
  AddFallingTone(out, 110.0, 38.0, 0.06, 0.22, 1.0f, rise);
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
  AddRinging(out, {382.0, 1047.0, 1633.0, 2411.0, 3296.0}, 0.22, 0.12f,
             static_cast<std::size_t>(Frames(0.012)), rise);
  // Debris: short, bright grains scattered over the first second, fading.
  AddGrains(out, {.placeSeed = 99,
                  .count = 14,
                  .firstSeed = 500,
                  .at = 0.08,
                  .atSpread = 0.85,
                  .hz = 2500.0,
                  .hzSpread = 4000.0,
                  .resonance = 0.5f,
                  .decay = 0.006,
                  .decaySpread = 0.01,
                  .gain = 0.35f,
                  .fade = 1.0});
  return mix;
}

}  // namespace meander
