#include "content/audio/CrunchSound.h"

#include <algorithm>
#include <cstdint>

#include "content/audio/Noise.h"
#include "content/audio/StateVariableFilter.h"
#include "content/audio/SynthMath.h"

namespace meander {

using namespace synth;

MixBuffer CrunchSound::Render() {
  MixBuffer mix(1, Frames(kSeconds), /*loops=*/false);
  auto out = mix.samples();
  const std::size_t n = out.size();
  const auto rise = static_cast<float>(Frames(0.001));

  // Knock: a short sine dropping from 160 Hz to 90 Hz, higher than the crash's thud so it reads
  // as somebody else's car.
  {
    const float die = DecayPerSample(0.05);
    const float fall = DecayPerSample(0.03);
    double excess = 160.0 / 90.0 - 1.0;
    double phase = 0.0;
    float level = 0.8f;
    for (std::size_t i = 0; i < n; ++i) {
      out[i] += level * std::min(1.0f, static_cast<float>(i) / rise) * Sin01(phase);
      phase += 90.0 * (1.0 + excess) / kSampleRate;
      excess *= fall;
      level *= die;
    }
  }
  // Crumple: a run of close, band-passed crackles around 1-3 kHz, bunched at the start.
  {
    Noise place(31);
    for (int g = 0; g < 18; ++g) {
      const double at = 0.28 * place.Unit() * place.Unit();
      const auto start = static_cast<std::size_t>(Frames(at));
      Noise grain(static_cast<std::uint32_t>(900 + g));
      StateVariableFilter filter(1000.0 + 2200.0 * place.Unit(), 0.6f);
      const float die = DecayPerSample(0.008 + 0.012 * place.Unit());
      float level = 0.9f * static_cast<float>(1.0 - 2.5 * at);
      for (std::size_t i = start; i < n && level > 1e-5f; ++i) {
        out[i] += level * filter.Process(grain.Next()).band;
        level *= die;
      }
    }
  }
  // Rattle: a quick ring of a thin panel.
  {
    const double hzs[] = {730.0, 1190.0, 1870.0};
    const float die = DecayPerSample(0.07);
    for (double hz : hzs) {
      double phase = 0.0;
      float level = 0.08f;
      for (std::size_t i = 0; i < n; ++i) {
        out[i] += level * std::min(1.0f, static_cast<float>(i) / rise) * Sin01(phase);
        phase += hz / kSampleRate;
        level *= die;
      }
    }
  }
  return mix;
}

}  // namespace meander
