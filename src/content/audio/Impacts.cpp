/*
 * Adds decaying sines and filtered noise bursts into a buffer the caller owns, so layers pile up
 * and nothing is cleared or limited here. Each voice multiplies its level down once per sample and
 * stops at the end of the span.
 */
#include "content/audio/Impacts.h"

#include <algorithm>

#include "content/audio/Noise.h"
#include "content/audio/StateVariableFilter.h"
#include "content/audio/SynthMath.h"

namespace meander::synth {

void AddFallingTone(std::span<float> out, double fromHz, double toHz, double fallTime, double decay,
                    float gain, float rise) {
  const float die = DecayPerSample(decay);
  const float fall = DecayPerSample(fallTime);
  // How far the pitch still sits above toHz, as a share of toHz. Falling from 150 to 50 Hz it
  // starts at 2; after fallTime it is 2/e = 0.74, giving about 87 Hz.
  double excess = fromHz / toHz - 1.0;
  double phase = 0.0;
  float level = gain;
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] += level * std::min(1.0f, static_cast<float>(i) / rise) * Sin01(phase);
    phase += toHz * (1.0 + excess) / kSampleRate;
    excess *= fall;
    level *= die;
  }
}

void AddRinging(std::span<float> out, std::initializer_list<double> hzs, double decay, float gain,
                std::size_t start, float rise) {
  const float die = DecayPerSample(decay);
  for (double hz : hzs) {
    double phase = 0.0;
    float level = gain;
    for (std::size_t i = start; i < out.size(); ++i) {
      out[i] += level * std::min(1.0f, static_cast<float>(i - start) / rise) * Sin01(phase);
      phase += hz / kSampleRate;
      level *= die;
    }
  }
}

void AddGrains(std::span<float> out, const Grains& g) {
  Noise place(g.placeSeed);
  for (int k = 0; k < g.count; ++k) {
    // The product of two draws crowds grains towards the start. Each grain takes four draws from
    // place in a fixed order, so one more draw would shift every later grain.
    const double at = g.at + g.atSpread * place.Unit() * place.Unit();
    const auto start = static_cast<std::size_t>(Frames(at));
    Noise grain(static_cast<std::uint32_t>(g.firstSeed + static_cast<std::uint32_t>(k)));
    StateVariableFilter filter(g.hz + g.hzSpread * place.Unit(), g.resonance);
    const float die = DecayPerSample(g.decay + g.decaySpread * place.Unit());
    float level = g.gain * static_cast<float>(1.0 - g.fade * at);
    // A start past the end adds nothing, and a fade that takes level to zero or below leaves the
    // grain silent.
    for (std::size_t i = start; i < out.size() && level > 1e-5f; ++i) {
      out[i] += level * filter.Process(grain.Next()).band;
      level *= die;
    }
  }
}

}  // namespace meander::synth
