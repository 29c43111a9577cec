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

StarPlaces EarnedStars(const RunFacts& facts) {
  if (!facts.cleared) return {};
  return {true, facts.overtook, facts.aheadAtGoal};
}

int Stars(const RunFacts& facts) {
  const StarPlaces earned = EarnedStars(facts);
  return static_cast<int>(std::count(earned.begin(), earned.end(), true));
}

const char* HowToEarn(int place) {
  // Said beside the star it names, so each stays true to its own part of the rule above.
  switch (place) {
    case 0:
      return "REACH THE GOAL";
    case 1:
      return "OVERTAKE THE MEANDER CAR";
    case 2:
      // The meander car is the only one racing the player to the line.
      return "BE FIRST OVER THE LINE";
    default:
      return "";
  }
}

}  // namespace meander::run_score
