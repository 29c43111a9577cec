// The end-of-run sequence, the countdown and its expiry, time bonuses, and the rising score.

#include <string>

#include "menus/PauseMenu.h"
#include "platform/store/SettingsStore.h"
#include "platform/time/Time.h"
#include "play/ScoreAnimation.h"
#include "play/ScoreManager.h"
#include "play/StageRun.h"
#include "state/Consts.h"
#include "state/Tags.h"
#include "support/TestWorld.h"
#include "vehicles/FrontCrash.h"

namespace meander::test {
namespace {

class ScoreManagerTest : public WorldTest {
 protected:
  void Build() {
    scene().CreateObject("StageRun")->AddComponent<StageRun>();
    pause = scene().CreateObject("PauseMenu")->AddComponent<PauseMenu>();
    score = scene().CreateObject("ScoreManager")->AddComponent<ScoreManager>();
  }
  int DisplayCount() const {
    int n = 0;
    for (const auto& l : logs.lines())
      n += l.text.rfind("game over display", 0) == 0 ? 1 : 0;
    return n;
  }
  Handle<PauseMenu> pause;
  Handle<ScoreManager> score;
};

TEST_F(ScoreManagerTest, FinishedRunsOnSlowsThenShowsTheEndScreenAndFreezes) {
  Build();
  Time::SetTimeScale(2.0f);
  Step(30);
  const double t0 = Time::realtimeSinceStartup();
  score->StartCoroutine(score->Finished(true));
  EXPECT_TRUE(pause->isFinished());
  double slowed = -1, shown = -1;
  for (int i = 0; i < 400 && shown < 0; ++i) {
    Step();
    double t = Time::realtimeSinceStartup() - t0;
    if (slowed < 0 && Time::timeScale() == 1.0f) slowed = t;
    if (slowed < 0) {
      EXPECT_EQ(Time::timeScale(), 2.0f) << t;
    }
    if (DisplayCount() > 0) shown = t;
  }
  const double frame = 1.0 / 60.0;
  EXPECT_GE(slowed, 1.5 - 1e-9);
  EXPECT_LE(slowed, 1.5 + frame + 1e-9);
  EXPECT_GE(shown, 3.0 - 1e-9);
  EXPECT_LE(shown, 3.0 + 2 * frame + 1e-9);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(logs.Contains("game over display: stage cleared"));
  Step(100);
  EXPECT_EQ(DisplayCount(), 1);
}

TEST_F(ScoreManagerTest, WithoutDifficultyThreeTheCountdownNeverRuns) {
  for (int stored : {-1, 0, 2, 4}) {
    SettingsStore::DeleteAll();
    if (stored >= 0) SettingsStore::SetInt(Consts::KEY_DIFFICULTY, stored);
    Build();
    StepSeconds(4.0);
    EXPECT_EQ(score->timeSeccond, 30) << stored;
    EXPECT_EQ(score->timeDownText(), "") << stored;
    EXPECT_EQ(score->runningRoutineCount(), 0u) << stored;
    score->AddTime(false);
    EXPECT_EQ(score->timeSeccond, 40);
    score->awardedTime = 11;
    score->AddTime(true);
    EXPECT_EQ(score->timeSeccond, 45);
    EXPECT_EQ(score->timeDownText(), "");
    scene().Destroy(&score->gameObject());
    scene().Destroy(&pause->gameObject());
    Step();
  }
}

TEST_F(ScoreManagerTest, CountdownTicksEachRealSecondAndLosesTheRunOnceAtZero) {
  SettingsStore::SetInt(Consts::KEY_DIFFICULTY, 3);
  Build();
  GameObject* car = scene().CreateObject("PlayerCar");
  car->SetTag(tags::kPlayer);
  auto* crash = car->AddComponent<FrontCrash>();
  Time::SetTimeScale(2.0f);
  StepSeconds(3.05);
  EXPECT_EQ(score->timeSeccond, 27);
  EXPECT_EQ(score->timeDownText(), "27");
  score->timeSeccond = 2;
  StepSeconds(1.0);
  EXPECT_EQ(score->timeDownText(), "1");
  EXPECT_FALSE(crash->isFinishedGame);
  StepSeconds(1.0);
  EXPECT_EQ(score->timeSeccond, 0);
  EXPECT_EQ(score->timeDownText(), "0");
  EXPECT_TRUE(crash->isFinishedGame);
  EXPECT_TRUE(pause->isFinished());
  // The countdown has stopped; the run ends as lost, once.
  StepSeconds(5.0);
  EXPECT_EQ(score->timeSeccond, 0);
  EXPECT_EQ(DisplayCount(), 1);
  EXPECT_TRUE(logs.Contains("game over display: car wrecked"));
}

TEST_F(ScoreManagerTest, ScoreAnimationRisesByValueTimesFrameTime) {
  GameObject* o = scene().CreateObject("Bonus");
  o->transform().SetPosition(Vec3(1, 2, 3));
  o->AddComponent<ScoreAnimation>()->value = 4.0f;
  Time::SetTimeScale(2.0f);
  StepSeconds(0.5);  // one second of game time
  EXPECT_NEAR(o->transform().position().y, 6.0f, 1e-4f);
  EXPECT_EQ(o->transform().position().x, 1.0f);
  EXPECT_EQ(o->transform().position().z, 3.0f);
}

}  // namespace
}  // namespace meander::test
