#pragma once
// How far a run got and what it earned: the share of the course it covered, the stars of a
// clear, and the bests the stage keeps. The rule lives here once; the run's owner fills a
// RunResult at the end of the run from what it saw, and the end screens and the title show it.
//
// Stars: one for the clear, one more for having overtaken the meander car at least once, and
// one more for crossing the goal ahead of it. A run that is lost earns none.

#include <array>
#include <string>

namespace meander {

namespace run_score {
constexpr int kMaxStars = 3;
}  // namespace run_score

/// What wrecked the player's car, as the trace's `wrecked` event names it: the tag of the part
/// the car touched and the name of the thing that part belongs to. Empty when no car was hit.
struct Wreck {
  std::string tag;
  std::string name;
};

/// What the run saw, taken once when it ended.
struct RunFacts {
  bool cleared = false;
  /// Course distance the player's car had reached, and the course's goal distance.
  int distance = 0;
  int goal = 0;
  /// The player passed the meander car at least once during play.
  bool overtook = false;
  /// At the goal the player's car was in front of the meander car.
  bool aheadAtGoal = false;
  /// What ended a lost run, when something was hit.
  Wreck wreck;
};

/// Which star each place of a result stands for, in the order they are shown.
using StarPlaces = std::array<bool, run_score::kMaxStars>;

struct RunResult {
  RunFacts facts;
  /// Percent of the course covered (0 to 100; 100 only for a clear).
  int share = 0;
  int stars = 0;
  /// Place by place, whether this run earned that star (so a panel can tell which it missed).
  StarPlaces earned{};
  /// The stage's bests after this run was counted.
  int bestShare = 0;
  int bestStars = 0;
  /// This run beat the stage's earlier best share (a first run has none to beat).
  bool newBestShare = false;
  /// The garage car number that was driven.
  int carId = 0;
};

namespace run_score {

/// Percent of the course covered, rounded down so that only a clear reads 100; a lost run is
/// held below 100 and a course without a goal counts as all or nothing.
int ShareOfCourse(const RunFacts& facts);
/// Each star of the rule above, in its place: the clear, the overtake, ahead at the goal.
StarPlaces EarnedStars(const RunFacts& facts);
/// The stars the run earned by the rule above.
int Stars(const RunFacts& facts);
/// What a player does to earn the star at `place` (0-based), in the end panels' words (upper
/// case, short enough to follow "MISSED: "); empty for a place the rule does not have.
const char* HowToEarn(int place);

}  // namespace run_score

}  // namespace meander
