#pragma once
// Small numeric helpers shared by the synthesiser: the sample rate, pitch conversion, a fast
// sine and a constant-power pan. Everything here is deterministic for a given build.

#include <cmath>
#include <cstdint>

namespace meander::synth {

/// Every clip of the game is made at this rate.
inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

/// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz); fractions bend the pitch.
inline double MidiToHz(double midi) {
  return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

inline float DbToGain(float db) {
  return std::pow(10.0f, db / 20.0f);
}

/// sin(2 pi phase) for a phase in [0, 1), within about 0.1% of the true value; several times
/// faster than std::sin, which matters when millions of samples are made at start-up.
inline float SinCycle(double phase) {
  const float x = static_cast<float>(phase < 0.5 ? phase : phase - 1.0);  // [-0.5, 0.5)
  const float y = 8.0f * x - 16.0f * x * std::fabs(x);
  return 0.225f * (y * std::fabs(y) - y) + y;
}

/// SinCycle for any phase.
inline float Sin01(double phase) {
  return SinCycle(phase - std::floor(phase));
}

/// Keeps an accumulating phase in [0, 1).
inline void Wrap(double& phase) {
  if (phase >= 1.0) phase -= std::floor(phase);
}

/// Seconds to frames, rounded to the nearest frame.
inline std::int64_t Frames(double seconds) {
  return static_cast<std::int64_t>(std::llround(seconds * kSampleRate));
}

/// Left and right gains for `pan` in [-1 (left), 1 (right)], constant power.
struct PanGains {
  float left;
  float right;
};
inline PanGains Pan(float pan) {
  const double a = (static_cast<double>(pan) + 1.0) * kPi / 4.0;
  return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

/// Per-sample multiplier that decays by 1/e over `seconds`.
inline float DecayPerSample(double seconds) {
  return seconds <= 0.0 ? 0.0f : static_cast<float>(std::exp(-1.0 / (seconds * kSampleRate)));
}

}  // namespace meander::synth
