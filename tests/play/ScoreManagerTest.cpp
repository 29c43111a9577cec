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

// Tests call Build or BuildCountdown themselves, so that settings can be stored before the
// ScoreManager exists. The end screen is observed through the log, and the results through the
// handles below.
class ScoreManagerTest : public WorldTest {
 protected:
  void Build() {
    run = scene().CreateObject("StageRun")->AddComponent<StageRun>();
    pause = scene().CreateObject("PauseMenu")->AddComponent<PauseMenu>();
    score = scene().CreateObject("ScoreManager")->AddComponent<ScoreManager>();
  }
  int DisplayCount() const {
    // Searching backwards from position 0 can match only at the start of the line, so a line that
    // merely mentions the phrase further in is not counted.
    int n = 0;
    for (const auto& l : logs.lines())
      n += l.text.rfind("game over display", 0) == 0 ? 1 : 0;
    return n;
  }
  /// A play scene at the countdown's difficulty with the player's car in it.
  FrontCrash* BuildCountdown() {
    // The difficulty is stored before Build so that it is already there when the ScoreManager is
    // created. The doubled time scale is there to expose a countdown that follows game time: it
    // would lose two counts per real second instead of one.
    SettingsStore::SetInt(Consts::KEY_DIFFICULTY, 3);
    Build();
    GameObject* car = scene().CreateObject("PlayerCar");
    car->SetTag(tags::kPlayer);
    Time::SetTimeScale(2.0f);
    return car->AddComponent<FrontCrash>();
  }
  Handle<StageRun> run;
  Handle<PauseMenu> pause;
  Handle<ScoreManager> score;
};

TEST_F(ScoreManagerTest, FinishedRunsOnSlowsThenShowsTheEndScreenAndFreezes) {
  Build();
  Time::SetTimeScale(2.0f);
  Step(30);
  // Real time is measured from here because the end sequence changes the time scale itself. The 30
  // frames before it do not count.
  const double t0 = Time::realtimeSinceStartup();
  score->StartCoroutine(score->Finished(true));
  EXPECT_TRUE(pause->isFinished());
  // -1 means not seen yet. The loop stops at the first display line or after 400 frames, about 6.7
  // s at 60 frames a second. If either moment never comes, its -1 fails the lower bounds below.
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
  // A wait can end only on a frame, so the slowdown may come up to one frame late. The screen
  // follows a second wait and gets two frames: at most 3.0 + 2/60, about 3.033 s.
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
  // -1 stands for no stored difficulty at all; the others are stored values on both sides of 3.
  for (int stored : {-1, 0, 2, 4}) {
    SettingsStore::DeleteAll();
    if (stored >= 0) SettingsStore::SetInt(Consts::KEY_DIFFICULTY, stored);
    Build();
    StepSeconds(4.0);
    EXPECT_EQ(score->timeSeccond, 30) << stored;
    EXPECT_EQ(score->timeDownText(), "") << stored;
    EXPECT_EQ(score->runningRoutineCount(), 0u) << stored;
    // Bonuses still change the number without a countdown: a plain one adds 10 (30 to 40). With
    // awardedTime at 11 the other kind adds 5 (40 to 45). The text stays empty throughout.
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

TEST_F(ScoreManagerTest, CountdownTicksEachRealSecondOfPlayAndLosesTheRunOnceAtZero) {
  FrontCrash* crash = BuildCountdown();
  // The start sequence is not played: the clock waits for the cars.
  StepSeconds(5.0);
  EXPECT_EQ(score->timeSeccond, 30);
  EXPECT_EQ(score->timeDownText(), "");
  run->BeginPlay();
  // Three full seconds take 30 down to 27. The extra 0.05 s keeps this check, and the later ones
  // that step whole seconds, clear of the tick itself.
  StepSeconds(3.05);
  EXPECT_EQ(score->timeSeccond, 27);
  EXPECT_EQ(score->timeDownText(), "27");
  // Shortens the wait: the next tick shows 1 with the run still going, and the one after reaches 0
  // and loses it.
  score->timeSeccond = 2;
  StepSeconds(1.0);
  EXPECT_EQ(score->timeDownText(), "1");
  EXPECT_FALSE(crash->isFinishedGame);
  StepSeconds(1.0);
  EXPECT_EQ(score->timeSeccond, 0);
  EXPECT_EQ(score->timeDownText(), "0");
  EXPECT_TRUE(crash->isFinishedGame);
  EXPECT_TRUE(pause->isFinished());
  EXPECT_TRUE(logs.Contains("countdown: out of time"));
  // The countdown has stopped; the run ends as lost, once.
  StepSeconds(5.0);
  EXPECT_EQ(score->timeSeccond, 0);
  EXPECT_EQ(DisplayCount(), 1);
  EXPECT_TRUE(logs.Contains("game over display: car wrecked"));
}

TEST_F(ScoreManagerTest, CountdownStandsStillWhileAnythingHoldsTheGameAndRunsOutOnlyInPlay) {
  for (RunControl::Holder who : {RunControl::Holder::PausePanel, RunControl::Holder::CutIn,
                                 RunControl::Holder::FullScreenAd}) {
    SCOPED_TRACE(static_cast<int>(who));
    SettingsStore::DeleteAll();
    FrontCrash* crash = BuildCountdown();
    Step();
    run->BeginPlay();
    // One tick has passed (30 to 29) and 0.05 s of the next second is already used up, which the
    // timing after the hold relies on.
    StepSeconds(1.05);
    ASSERT_EQ(score->timeSeccond, 29);
    score->timeSeccond = 1;  // the next second of play runs out
    run->Freeze(who);
    // Forty seconds is far more than the one second left, so a clock that kept running under the
    // hold would certainly expire here.
    StepSeconds(40.0);
    EXPECT_EQ(score->timeSeccond, 1);
    EXPECT_FALSE(crash->isFinishedGame);
    EXPECT_FALSE(pause->isFinished());
    // At 0.05 s of play into the second: it runs out 0.95 s after the hold lets go, in play.
    run->Unfreeze(who);
    // 0.05 + 0.9 = 0.95 s, still short of the tick; the next 0.1 s brings it to 1.05 s and past
    // it. This shows that the part of the second played before the hold is kept.
    StepSeconds(0.9);
    EXPECT_FALSE(crash->isFinishedGame);
    StepSeconds(0.1);
    EXPECT_TRUE(crash->isFinishedGame);
    EXPECT_EQ(score->timeSeccond, 0);
    for (GameObject* o :
         {&score->gameObject(), &pause->gameObject(), &run->gameObject(), &crash->gameObject()})
      scene().Destroy(o);
    Step();
  }
}

TEST_F(ScoreManagerTest, CountdownStopsWhenTheRunEndsAnotherWay) {
  // A wreck or the goal ends the run: the clock it leaves behind never fires into the end.
  FrontCrash* crash = BuildCountdown();
  run->BeginPlay();
  StepSeconds(2.05);
  ASSERT_EQ(score->timeSeccond, 28);
  crash->FinishGame(true);
  // Longer than the 28 s left on the clock, so a countdown that had survived the finish would
  // reach zero and log its loss.
  StepSeconds(40.0);
  EXPECT_EQ(score->timeSeccond, 28);
  EXPECT_FALSE(logs.Contains("countdown: out of time"));
  EXPECT_TRUE(logs.Contains("game over display: stage cleared"));
  EXPECT_FALSE(logs.Contains("game over display: car wrecked"));
}

TEST_F(ScoreManagerTest, ScoreAnimationRisesByValueTimesFrameTime) {
  GameObject* o = scene().CreateObject("Bonus");
  o->transform().SetPosition(Vec3(1, 2, 3));
  // Half a real second at scale 2 is one second of game time, so y rises by 4 * 1, from 2 to 6.
  // The tolerance covers the rounding summed over the frames; x and z must not move at all.
  o->AddComponent<ScoreAnimation>()->value = 4.0f;
  Time::SetTimeScale(2.0f);
  StepSeconds(0.5);  // one second of game time
  EXPECT_NEAR(o->transform().position().y, 6.0f, 1e-4f);
  EXPECT_EQ(o->transform().position().x, 1.0f);
  EXPECT_EQ(o->transform().position().z, 3.0f);
}

}  // namespace
}  // namespace meander::test
