#pragma once
// The game's one shared random generator (PCG32). Seeded from the command line; tests seed it
// so that runs repeat exactly.

#include <cstdint>

namespace meander {

class Random {
 public:
  /// Restarts the sequence.
  static void Seed(std::uint64_t seed);
  /// A uniform integer from `min` up to, but not including, `maxExclusive`; `min` when the range
  /// is empty.
  static int Range(int min, int maxExclusive);
  /// A uniform float in [min, max].
  static float Range(float min, float max);
  /// A uniform float in [0, 1].
  static float value();
  static std::uint32_t NextU32();

 private:
  static inline std::uint64_t state_ = 0x853c49e6748fea9bULL;
  static inline std::uint64_t inc_ = 0xda3e39cb94b95bdbULL;
};

}  // namespace meander
