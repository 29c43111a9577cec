// The novice autopilot: it acts on what it saw only after a reaction time, it cannot act on what
// is off screen, a seed repeats its run exactly, it drives otherwise than the expert, and it
// loses where the expert does not. The course table measures stages with it.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "content/ContentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/UiLayer.h"
#include "state/GameController.h"
#include "state/Tags.h"
#include "support/RunMeander.h"
#include "support/SourcePaths.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class NoviceSightTest : public WorldTest, public ::testing::WithParamInterface<AutopilotSkill> {
 protected:
  NoviceSightTest() : autopilot(world, AutopilotPlan::OneStage(), GetParam()) {
    RegisterContent(world);
    world.SetSceneLoadedHook([this](Scene& s) {
      s.System<UiLayer>();
      autopilot.OnSceneLoaded(s);
    });
    world.SetFrameBeginHook([this] { autopilot.BeginFrame(); });
    Resources::SetContentDir(FixturePath("stop-course"));
    GameController::GetInstance()->SetPlayingLevel(1);
    GameController::GetInstance()->SetPlayingStage(2);
    world.LoadSceneNow("Desert");
  }

  /// A rock standing `offset` from the player's car.
  GameObject* Rock(Vec3 offset) {
    GameObject* car = scene().FindWithTag(tags::kPlayer);
    GameObject* rock = scene().CreateObject("Rock");
    rock->SetTag(tags::kObstacle);
    rock->transform().SetPosition(car->transform().position() + offset);
    rock->AddComponent<BoxCollider>()->size = Vec3(2.0f, 2.0f, 2.0f);
    return rock;
  }
  /// Steps through the start sequence until the player's car is on the road.
  bool StepUntilDriving() {
    for (int i = 0; i < 60 * 30; ++i) {
      if (scene().FindWithTag(tags::kPlayer)) return true;
      Step();
    }
    return false;
  }
  /// Steps until `seconds` of game time have passed.
  void StepGameSeconds(double seconds) {
    const double until = Time::time() + seconds;
    while (Time::time() < until)
      Step();
  }

  Autopilot autopilot;
};

TEST_P(NoviceSightTest, ANewlySeenRockIsActedOnOnlyAfterTheDriversReactionTime) {
  ASSERT_TRUE(StepUntilDriving());
  Handle<GameObject> rock = Rock(Vec3(0.0f, 1.0f, 150.0f));
  StepGameSeconds(0.1);
  ASSERT_TRUE(rock);
  const bool novice = GetParam() == AutopilotSkill::kNovice;
  // The expert takes it in as it shows; the newcomer a quarter of a second later.
  EXPECT_EQ(autopilot.ReactsTo(*rock), !novice);
  StepGameSeconds(0.3);
  ASSERT_TRUE(rock);
  EXPECT_TRUE(autopilot.ReactsTo(*rock));
}

TEST_P(NoviceSightTest, ARockOffScreenIsNotSeen) {
  ASSERT_TRUE(StepUntilDriving());
  // Behind the camera, and far out to the side ahead.
  Handle<GameObject> behind = Rock(Vec3(0.0f, 1.0f, -40.0f));
  Handle<GameObject> aside = Rock(Vec3(400.0f, 1.0f, 120.0f));
  for (int i = 0; i < 60; ++i) {
    Step();
    ASSERT_TRUE(behind && aside);
    EXPECT_FALSE(autopilot.ReactsTo(*behind));
    EXPECT_FALSE(autopilot.ReactsTo(*aside));
  }
}

INSTANTIATE_TEST_SUITE_P(Skills, NoviceSightTest,
                         ::testing::Values(AutopilotSkill::kExpert, AutopilotSkill::kNovice),
                         [](const auto& skill) {
                           return skill.param == AutopilotSkill::kNovice ? "Novice" : "Expert";
                         });

/// A headless autopilot run of one stage of the fixture course: its trace's lines, without the
/// wall clock. Stage 1 is a few signs and a weave; stage 2 is the meander car changing lanes
/// beside trash bags with traffic about, which the novice loses and the expert clears.
std::vector<std::string> PlayStage(const std::string& skill, int stage, int seed) {
  TempDir dir;
  const std::string trace = dir.path() + "/t.jsonl";
  RunResult r =
      RunMeander("--headless --autopilot --autopilot-skill " + skill + " --level 1 --stage " +
                     std::to_string(stage) + " --seed " + std::to_string(seed) + " --content-dir " +
                     FixturePath("novice-course") + " --seconds 400 --data-dir " +
                     dir.File("data") + " --trace " + trace,
                 dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines;
  for (const std::string& line : ReadLines(trace)) {
    nlohmann::json e = nlohmann::json::parse(line);
    e.erase("real");
    lines.push_back(e.dump());
  }
  return lines;
}

/// The "finish" event's `won`, or nullptr when the stage did not end; and what wrecked the car.
struct Outcome {
  bool finished = false;
  bool won = false;
  std::string wreckedBy;
};
Outcome OutcomeOf(const std::vector<std::string>& trace) {
  Outcome o;
  for (const std::string& line : trace) {
    nlohmann::json e = nlohmann::json::parse(line);
    if (e["event"] == "wrecked" && o.wreckedBy.empty()) {
      o.wreckedBy = e["tag"].get<std::string>() + " " + e["name"].get<std::string>();
    }
    if (e["event"] == "finish" && !o.finished) {
      o.finished = true;
      o.won = e["won"].get<bool>();
    }
  }
  return o;
}

TEST(NoviceRunTest, ASeedRepeatsTheNovicesRunExactlyAndItDrivesOtherwiseThanTheExpert) {
  const std::vector<std::string> first = PlayStage("novice", 1, 4);
  const std::vector<std::string> again = PlayStage("novice", 1, 4);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, again);
  EXPECT_NE(first, PlayStage("expert", 1, 4));
}

TEST(NoviceRunTest, TheNoviceLosesAStageTheExpertClearsAndTheTraceSaysWhatHitTheCar) {
  const Outcome expert = OutcomeOf(PlayStage("expert", 2, 1));
  ASSERT_TRUE(expert.finished);
  EXPECT_TRUE(expert.won);
  EXPECT_TRUE(expert.wreckedBy.empty());
  int lost = 0;
  for (int seed = 1; seed <= 3; ++seed) {
    const Outcome novice = OutcomeOf(PlayStage("novice", 2, seed));
    ASSERT_TRUE(novice.finished) << "seed " << seed;
    if (novice.won) continue;
    ++lost;
    // The tag of what it ran into, and the thing's name.
    EXPECT_TRUE(novice.wreckedBy.starts_with("Car ") || novice.wreckedBy.starts_with("Bus ") ||
                novice.wreckedBy.starts_with("Truck ") ||
                novice.wreckedBy.starts_with("CardboardBox ") ||
                novice.wreckedBy.starts_with("Obstacle "))
        << novice.wreckedBy;
    EXPECT_GT(novice.wreckedBy.find(' '), 0u);
  }
  EXPECT_GT(lost, 0);
}

TEST(CourseTableTest, TheSkillTableGivesAStagesGoalClearsEventsAndLosses) {
  TempDir dir;
  const std::string out = dir.path() + "/table.md";
  const std::string tsv = dir.path() + "/table.tsv";
  ASSERT_EQ(RunCourseTable("--skill novice --seeds 2 --content-dir " +
                               FixturePath("novice-course") + " --stages '1-1 1-2' --tsv " + tsv,
                           out),
            0);
  std::vector<std::string> rows;
  for (const std::string& line : ReadLines(out)) {
    if (line.starts_with("| 1 |")) rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), 2u);
  // Stage 1: its goal and events from the course played, both seeds cleared, none lost.
  EXPECT_TRUE(rows[0].starts_with("| 1 | 1 | 1450 | 2/2 | ")) << rows[0];
  EXPECT_NE(rows[0].find("gimmicks 1, oncoming 0, obstacles 3, traffic 0 (RANDOM_STEERING 1, "
                         "TRAFFIC_SIGN 2, TREE_ON_STREET 1)"),
            std::string::npos)
      << rows[0];
  EXPECT_NE(rows[0].find("| 0 % | - |"), std::string::npos) << rows[0];
  // Stage 2: both seeds lost, each with what wrecked the car.
  EXPECT_TRUE(rows[1].starts_with("| 1 | 2 | 2900 | 0/2 | - | ")) << rows[1];
  EXPECT_NE(rows[1].find("| 100 % | seed 1: "), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("; seed 2: "), std::string::npos) << rows[1];
  EXPECT_EQ(rows[1].find("unknown"), std::string::npos) << rows[1];
  // The same figures for scripts, a line a stage.
  const std::vector<std::string> lines = ReadLines(tsv);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "level\tstage\tcleared\tlost\tmedian_clear_s\tskill\tunfinished");
  EXPECT_TRUE(lines[1].starts_with("1\t1\t2\t0\t")) << lines[1];
  EXPECT_EQ(lines[2], "1\t2\t0\t2\t\tnovice\t0");
}

}  // namespace
}  // namespace meander::test
