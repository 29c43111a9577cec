#pragma once
// White noise from a seeded xorshift generator: the same seed always gives the same hiss, so
// drums and crashes sound identical on every run.

#include <cstdint>

namespace meander::synth {

class Noise {
 public:
  explicit Noise(std::uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 0x9e3779b9u) {}

  /// Next sample, uniform in [-1, 1).
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<std::int32_t>(state_)) * (1.0f / 2147483648.0f);
  }
  /// Next value uniform in [0, 1).
  float Unit() { return 0.5f * (Next() + 1.0f); }

 private:
  std::uint32_t state_;
};

}  // namespace meander::synth
