// The shipped course and comment files: every stage present once, names from the vocabularies,
// goals growing through each level, level 1 bringing in one new thing at a time, and enough
// comments to choose from.

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "state/Consts.h"
#include "state/SceneNames.h"
#include "state/StageData.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

const std::set<std::string> kGimmicks = {
    "NORMAL",        "RANDOM_STEERING",    "STOP_SUDDENLY", "CHANGE_LANE_SUDDENLY",
    "THROW_RUBBISH", "GO_BACK_SUDDENLY",   "STOPPING",      "SPIN_DRIVE",
    "FLYING_WHEEL",  "OPPOSITE_DIRECTION", "TURN_HEADLIGHT"};
const std::set<std::string> kObstacles = {"CONSTRUCTION_SITE", "TRAFFIC_SIGN", "TREE_ON_STREET",
                                          "TRASH_BAG"};

class CourseDataTest : public WorldTest {};

TEST_F(CourseDataTest, EveryLevelHoldsSixteenWellFormedStages) {
  std::set<std::string> usedGimmicks;
  std::set<std::string> usedObstacles;
  for (int levelNo = 1; levelNo <= 3; ++levelNo) {
    SCOPED_TRACE(levelNo);
    std::vector<std::string> refused;
    auto level = StageData::LoadLevel(levelNo, &refused);
    ASSERT_TRUE(level);
    EXPECT_TRUE(refused.empty()) << refused.front();
    EXPECT_EQ(level->stages.size(), 16u);
    int previousGoal = 0;
    for (int stageNo = 1; stageNo <= Consts::MAX_STAGE_NUMBER; ++stageNo) {
      SCOPED_TRACE(stageNo);
      const Stage* s = StageData::FindStage(*level, stageNo);
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(s->background == scene_names::kDesert || s->background == scene_names::kJungle ||
                  s->background == scene_names::kSnow);
      EXPECT_TRUE(s->bgm == "desert" || s->bgm == "jungle" || s->bgm == "snow");
      EXPECT_GT(s->goal, previousGoal);
      previousGoal = s->goal;
      EXPECT_GE(s->mobcar, 0);
      for (const Gimmick& g : s->gimmicks) {
        EXPECT_EQ(kGimmicks.count(g.name), 1u) << g.name;
        EXPECT_GE(g.distanceToTrigger, 0);
        EXPECT_LT(g.distanceToTrigger, s->goal);
        usedGimmicks.insert(g.name);
      }
      for (const Obstacle& o : s->obstacles) {
        EXPECT_EQ(kObstacles.count(o.name), 1u) << o.name;
        EXPECT_LT(o.distanceToTrigger, s->goal);
        usedObstacles.insert(o.name);
      }
    }
  }
  EXPECT_EQ(usedGimmicks, kGimmicks);
  EXPECT_EQ(usedObstacles, kObstacles);
}

// What a player meets on a course: each kind of trick, oncoming car and obstacle by its name, and
// "traffic" for the mob cars; where along the road, in course distance.
struct Meeting {
  std::string kind;
  int at = 0;
};
std::vector<Meeting> MeetingsOf(const Stage& s) {
  std::vector<Meeting> m;
  if (s.mobcar > 0) m.push_back({"traffic", 100});  // the first mob car comes at 100
  for (const Gimmick& g : s.gimmicks) {
    if (g.name != "NORMAL") m.push_back({g.name, g.distanceToTrigger});
  }
  for (const Obstacle& o : s.obstacles)
    m.push_back({o.name, o.distanceToTrigger});
  return m;
}

// A newcomer learns one thing at a time: every stage of level 1 brings in at most one kind not
// met before, and the first of it comes with nothing else near, so it is seen on its own.
TEST_F(CourseDataTest, LevelOneBringsInOneNewThingAStageEachFirstOnItsOwn) {
  constexpr int kAlone = 150;  // course units clear of anything else on either side
  auto level = StageData::LoadLevel(1);
  ASSERT_TRUE(level);
  std::set<std::string> met;
  for (int stageNo = 1; stageNo <= Consts::MAX_STAGE_NUMBER; ++stageNo) {
    SCOPED_TRACE(stageNo);
    const Stage* s = StageData::FindStage(*level, stageNo);
    ASSERT_NE(s, nullptr);
    const std::vector<Meeting> meetings = MeetingsOf(*s);
    std::set<std::string> fresh;
    for (const Meeting& m : meetings) {
      if (!met.count(m.kind)) fresh.insert(m.kind);
    }
    EXPECT_LE(fresh.size(), 1u);
    for (const std::string& kind : fresh) {
      int first = s->goal;
      for (const Meeting& m : meetings) {
        if (m.kind == kind) first = std::min(first, m.at);
      }
      for (const Meeting& m : meetings) {
        if (m.kind == kind && m.at == first) continue;
        EXPECT_GE(std::abs(m.at - first), kAlone)
            << kind << " at " << first << " meets " << m.kind << " at " << m.at;
      }
    }
    for (const Meeting& m : meetings)
      met.insert(m.kind);
  }
  // By its end the player has met everything the later levels mix.
  EXPECT_EQ(met.size(), kGimmicks.size() - 1 + kObstacles.size() + 1);
}

TEST_F(CourseDataTest, CommentFilesHoldEnoughShortComments) {
  std::vector<std::string> paths = {Consts::FORMAT_GAMEOVER_COMMENT_FILENAME};
  for (int level = 1; level <= 3; ++level) {
    paths.push_back(Consts::Format(Consts::FORMAT_RESULT_COMMENT_FILENAME, level));
    paths.push_back(Consts::Format(Consts::FORMAT_CUTIN_COMMENT_FILENAME, level));
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    auto data = StageData::LoadComments(path);
    ASSERT_TRUE(data);
    // Enough that a player seldom reads the same line twice in a sitting.
    EXPECT_GE(data->comments.size(), 15u);
    std::set<std::string> seen;
    for (const Comment& c : data->comments) {
      EXPECT_FALSE(c.text.empty());
      EXPECT_LE(c.text.size(), 60u) << c.text;  // fits a cut-in banner
      EXPECT_TRUE(seen.insert(c.text).second) << "twice: " << c.text;
    }
  }
}

}  // namespace
}  // namespace meander::test
