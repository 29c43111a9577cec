// The shipped course and comment files: every stage present once, names from the vocabularies,
// goals growing through each level, and enough comments to choose from.

#include <set>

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
    auto level = StageData::LoadLevel(levelNo);
    ASSERT_TRUE(level);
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
    EXPECT_GE(data->comments.size(), 8u);
    for (const Comment& c : data->comments) {
      EXPECT_FALSE(c.text.empty());
      EXPECT_LE(c.text.size(), 60u) << c.text;  // fits a cut-in banner
    }
  }
}

}  // namespace
}  // namespace meander::test
