#pragma once
// A resonant 12 dB/octave filter (the trapezoidal state-variable form, stable at any cutoff)
// giving low-, band- and high-pass at once. Synth voices sweep its cutoff; drums carve noise
// with it.

#include <algorithm>
#include <cmath>

#include "content/audio/SynthMath.h"

namespace meander::synth {

class StateVariableFilter {
 public:
  struct Out {
    float low;
    float band;
    float high;
  };

  /// `resonance` 0 (none) to about 0.95 (ringing).
  explicit StateVariableFilter(double cutoffHz = 1000.0, float resonance = 0.0f) {
    Set(cutoffHz, resonance);
  }

  void Set(double cutoffHz, float resonance) {
    const double hz = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
    g_ = static_cast<float>(std::tan(kPi * hz / kSampleRate));
    k_ = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.98f);
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
  }

  Out Process(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * (ic1_ + g_ * v3);
    const float v2 = ic2_ + g_ * v1;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
  }

 private:
  float g_ = 0.0f;
  float k_ = 2.0f;
  float a1_ = 1.0f;
  float ic1_ = 0.0f;
  float ic2_ = 0.0f;
};

}  // namespace meander::synth
