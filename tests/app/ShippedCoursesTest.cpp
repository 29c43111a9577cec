// The shipped courses, played: a practised player (the expert autopilot) clears every stage of
// every level with each of three seeds, so no stage asks for luck. How hard each stage is for a
// newcomer is measured, not tested: scripts/course-table --skill novice, and the README's plot.

#include <sstream>
#include <string>
#include <vector>

#include "support/RunMeander.h"
#include "support/SourcePaths.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

TEST(ShippedCoursesTest, TheExpertClearsEveryStageWithEachOfThreeSeeds) {
  TempDir dir;
  const std::string tsv = dir.path() + "/expert.tsv";
  const std::string table = dir.path() + "/expert.md";
  ASSERT_EQ(RunCourseTable("--skill expert --seeds 3 --tsv " + tsv, table), 0);
  const std::vector<std::string> lines = ReadLines(tsv);
  ASSERT_EQ(lines.size(), 1u + 3u * 16u);
  std::string notCleared;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream row(lines[i]);
    std::string level, stage, cleared, lost;
    std::getline(row, level, '\t');
    std::getline(row, stage, '\t');
    std::getline(row, cleared, '\t');
    std::getline(row, lost, '\t');
    if (cleared != "3") notCleared += " " + level + "-" + stage + " (lost " + lost + ")";
  }
  EXPECT_TRUE(notCleared.empty()) << "not cleared with every seed:" << notCleared << "\n"
                                  << ReadText(table);
}

}  // namespace
}  // namespace meander::test
