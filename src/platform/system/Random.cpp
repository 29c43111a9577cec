/*
 * Draws every number from one shared 64-bit state, so integer and float calls advance the same
 * sequence and their order decides the results.
 */
#include "platform/system/Random.h"

namespace meander {

void Random::Seed(std::uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the generator to reach its full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  NextU32();
}

std::uint32_t Random::NextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a shift of 32, undefined when rot is 0, into 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Lemire's multiply-and-reject keeps every value equally likely.
  std::uint64_t m = std::uint64_t(NextU32()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span: for span 6 it is 4, so low values 0 to 3 are redrawn.
    std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = std::uint64_t(NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32u));
}

float Random::value() {
  // 24 bits fit a float exactly, and the largest gives exactly 1.
  return static_cast<float>(NextU32() >> 8u) / 16777215.0f;
}

float Random::Range(float min, float max) {
  return min + (max - min) * value();
}

}  // namespace meander
