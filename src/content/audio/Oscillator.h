#pragma once
// A phase-accumulating oscillator. Saw and pulse waves are band-limited with polyBLEP so high
// notes do not alias into whistles.

#include "content/audio/SynthMath.h"

namespace meander::synth {

enum class Wave { Sine, Triangle, Saw, Pulse };

class Oscillator {
 public:
  explicit Oscillator(Wave wave = Wave::Sine, double phase = 0.0) : wave_(wave), phase_(phase) {}

  /// Duty cycle of the pulse wave, (0, 1); 0.5 is a square.
  void SetPulseWidth(float width) { width_ = width; }
  /// Adds `n` samples at `hz`, times `gain`, to `out`. The wave is chosen once per block, so
  /// the inner loops stay tight.
  void Add(float* out, int n, double hz, float gain) {
    switch (wave_) {
      case Wave::Sine:
        for (int i = 0; i < n; ++i)
          out[i] += gain * Step<Wave::Sine>(hz);
        break;
      case Wave::Triangle:
        for (int i = 0; i < n; ++i)
          out[i] += gain * Step<Wave::Triangle>(hz);
        break;
      case Wave::Saw:
        for (int i = 0; i < n; ++i)
          out[i] += gain * Step<Wave::Saw>(hz);
        break;
      case Wave::Pulse:
        for (int i = 0; i < n; ++i)
          out[i] += gain * Step<Wave::Pulse>(hz);
        break;
    }
  }

  /// Next sample at `hz`, in [-1, 1].
  float Next(double hz) {
    switch (wave_) {
      case Wave::Sine:
        return Step<Wave::Sine>(hz);
      case Wave::Triangle:
        return Step<Wave::Triangle>(hz);
      case Wave::Saw:
        return Step<Wave::Saw>(hz);
      case Wave::Pulse:
        return Step<Wave::Pulse>(hz);
    }
    return 0.0f;
  }

 private:
  template <Wave W>
  float Step(double hz) {
    const double dt = hz / kSampleRate;
    float out = 0.0f;
    if constexpr (W == Wave::Sine) {
      out = SinCycle(phase_);
    } else if constexpr (W == Wave::Triangle) {
      out = static_cast<float>(phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_);
    } else if constexpr (W == Wave::Saw) {
      out = static_cast<float>(2.0 * phase_ - 1.0) - Blep(phase_, dt);
    } else {
      double shifted = phase_ + 1.0 - width_;
      if (shifted >= 1.0) shifted -= 1.0;
      out = (phase_ < width_ ? 1.0f : -1.0f) + Blep(phase_, dt) - Blep(shifted, dt);
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return out;
  }

  // Smooths the jump of a wave that resets at phase 0.
  static float Blep(double t, double dt) {
    if (dt <= 0.0) return 0.0f;
    if (t < dt) {
      t /= dt;
      return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
  }

  Wave wave_;
  double phase_;
  float width_ = 0.5f;
};

}  // namespace meander::synth
