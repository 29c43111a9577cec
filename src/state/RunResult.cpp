/*
 * Turns the facts of an ended run into a course percentage and a star count.
 */
#include "state/RunResult.h"

#include <algorithm>

namespace meander::run_score {

int ShareOfCourse(const RunFacts& facts) {
  if (facts.cleared) return 100;
  if (facts.goal <= 0) return 0;
  // Multiplying before dividing keeps the fraction: 999 of 1000 gives 99.
  const long long share = 100LL * std::max(0, facts.distance) / facts.goal;
  return static_cast<int>(std::clamp<long long>(share, 0, 99));
}

int Stars(const RunFacts& facts) {
  if (!facts.cleared) return 0;
  return 1 + (facts.overtook ? 1 : 0) + (facts.aheadAtGoal ? 1 : 0);
}

}  // namespace meander::run_score
