/*
 * Sums two sine partials and a burst of band-passed noise into one mono buffer that plays once.
 * Each layer adds to what is already there and keeps its own decaying level.
 */
#include "content/audio/ClickSound.h"

#include "content/audio/Noise.h"
#include "content/audio/StateVariableFilter.h"
#include "content/audio/SynthMath.h"

namespace meander {

using namespace synth;

MixBuffer ClickSound::Render() {
  MixBuffer mix(1, Frames(kSeconds), /*loops=*/false);
  auto out = mix.samples();
  struct Partial {
    double hz;
    double decay;
    float gain;
  };
  const Partial partials[] = {{1320.0, 0.012, 0.8f}, {2640.0 * 1.31, 0.005, 0.3f}};
  // At sample 0 the attack is 0, so the partials start from silence instead of a step.
  const auto rise = static_cast<float>(Frames(0.0008));
  for (const Partial& p : partials) {
    const float die = DecayPerSample(p.decay);
    float level = p.gain;
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float attack = std::min(1.0f, static_cast<float>(i) / rise);
      out[i] += level * attack * Sin01(phase);
      phase += p.hz / kSampleRate;
      level *= die;
    }
  }
  Noise noise(7);
  StateVariableFilter tick(6000.0, 0.2f);
  const float die = DecayPerSample(0.0015);
  float level = 0.25f;
  // Falling from 0.25 to 1e-5 takes about ten decay times, roughly 15 ms, so the rest of the 80 ms
  // is skipped.
  for (std::size_t i = 0; i < out.size() && level > 1e-5f; ++i) {
    out[i] += level * tick.Process(noise.Next()).band;
    level *= die;
  }
  return mix;
}

}  // namespace meander
