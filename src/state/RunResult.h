#pragma once
// How far a run got and what it earned: the share of the course it covered, the stars of a
// clear, and the bests the stage keeps. The rule lives here once; the run's owner fills a
// RunResult at the end of the run from what it saw, and the end screens and the title show it.
//
// Stars: one for the clear, one more for having overtaken the meander car at least once, and
// one more for crossing the goal ahead of it. A run that is lost earns none.

namespace meander {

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
};

struct RunResult {
  RunFacts facts;
  /// Percent of the course covered (0 to 100; 100 only for a clear).
  int share = 0;
  int stars = 0;
  /// The stage's bests after this run was counted.
  int bestShare = 0;
  int bestStars = 0;
  /// This run beat the stage's earlier best share (a first run has none to beat).
  bool newBestShare = false;
  /// The garage car number that was driven.
  int carId = 0;
};

namespace run_score {

constexpr int kMaxStars = 3;

/// Percent of the course covered, rounded down so that only a clear reads 100; a lost run is
/// held below 100 and a course without a goal counts as all or nothing.
int ShareOfCourse(const RunFacts& facts);
/// The stars the run earned by the rule above.
int Stars(const RunFacts& facts);

}  // namespace run_score

}  // namespace meander
