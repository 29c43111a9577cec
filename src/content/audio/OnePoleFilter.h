#pragma once
// The gentlest filter: one pole, 6 dB per octave. Takes the fizz off noise and the edge off
// plucked strings.

#include <cmath>

#include "content/audio/SynthMath.h"

namespace meander::synth {

class OnePoleFilter {
 public:
  explicit OnePoleFilter(double cutoffHz = 1000.0) { SetCutoff(cutoffHz); }

  void SetCutoff(double hz) {
    a_ = static_cast<float>(1.0 - std::exp(-2.0 * kPi * hz / kSampleRate));
  }
  float LowPass(float x) {
    y_ += a_ * (x - y_);
    return y_;
  }
  float HighPass(float x) { return x - LowPass(x); }

 private:
  float a_ = 1.0f;
  float y_ = 0.0f;
};

}  // namespace meander::synth
