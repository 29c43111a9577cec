// The run's phase through what a stage goes through: the start, freezes for a cut-in, a panel or
// an ad, the end won or lost, and a stage left unplayed; and the speed each step leaves.

#include <string>
#include <vector>

#include "platform/time/Time.h"
#include "play/StageRun.h"
#include "state/RunControl.h"
#include "state/TimeScale.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

using Phase = StageRun::Phase;

enum class Do { BeginPlay, Freeze, Unfreeze, Win, Lose, Leave, SlowToNormal };

void Apply(StageRun& run, Do step) {
  switch (step) {
    case Do::BeginPlay:
      run.BeginPlay();
      break;
    case Do::Freeze:
      run.Freeze();
      break;
    case Do::Unfreeze:
      run.Unfreeze();
      break;
    case Do::Win:
      run.MarkEnded(true);
      break;
    case Do::Lose:
      run.MarkEnded(false);
      break;
    case Do::Leave:
      run.Leave();
      break;
    case Do::SlowToNormal:
      run.SlowToNormal();
      break;
  }
}

class StageRunTest : public WorldTest {
 protected:
  StageRunTest() {
    TimeScale::Play();
    run = scene().CreateObject("StageRun")->AddComponent<StageRun>();
  }
  StageRun* run = nullptr;
};

TEST_F(StageRunTest, EachStepLeavesThePhaseAndTheSpeedItShould) {
  using S = Do;
  struct Case {
    const char* name;
    std::vector<Do> steps;
    Phase phase;
    float timeScale;
  };
  const Case cases[] = {
      {"a new run is starting at the playing speed", {}, Phase::Starting, 2.0f},
      {"the start sequence ends", {S::BeginPlay}, Phase::Playing, 2.0f},
      {"a pause during the start sequence", {S::Freeze}, Phase::Frozen, 0.0f},
      {"a resume goes back to the start sequence", {S::Freeze, S::Unfreeze}, Phase::Starting, 2.0f},
      {"a cut-in during play", {S::BeginPlay, S::Freeze}, Phase::Frozen, 0.0f},
      {"the cut-in ends", {S::BeginPlay, S::Freeze, S::Unfreeze}, Phase::Playing, 2.0f},
      {"a second freeze keeps the phase the first one stopped",
       {S::BeginPlay, S::Freeze, S::Freeze, S::Unfreeze},
       Phase::Playing,
       2.0f},
      {"the start sequence ends under an ad: its close comes back to play",
       {S::Freeze, S::BeginPlay, S::Unfreeze},
       Phase::Playing,
       2.0f},
      {"a win", {S::BeginPlay, S::Win}, Phase::Won, 2.0f},
      {"a loss", {S::BeginPlay, S::Lose}, Phase::Lost, 2.0f},
      {"the first ending holds", {S::BeginPlay, S::Lose, S::Win}, Phase::Lost, 2.0f},
      {"a win then the goal's loss changes nothing", {S::Win, S::Lose}, Phase::Won, 2.0f},
      {"the end sequence slows to normal",
       {S::BeginPlay, S::Win, S::SlowToNormal},
       Phase::Won,
       1.0f},
      {"the end screens freeze the clock, the run stays ended",
       {S::BeginPlay, S::Win, S::SlowToNormal, S::Freeze},
       Phase::Won,
       0.0f},
      {"an ad closing over the end screens does not bring play back",
       {S::BeginPlay, S::Lose, S::Freeze, S::Unfreeze},
       Phase::Lost,
       2.0f},
      {"ended while frozen", {S::BeginPlay, S::Freeze, S::Lose}, Phase::Lost, 0.0f},
      {"a stage without a course is left", {S::Leave}, Phase::Left, 2.0f},
      {"leaving after the end keeps the ending", {S::Win, S::Leave}, Phase::Won, 2.0f},
      {"no play begins after the end", {S::Lose, S::BeginPlay}, Phase::Lost, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene().Destroy(&run->gameObject());
    TimeScale::Play();
    run = scene().CreateObject("StageRun")->AddComponent<StageRun>();
    for (Do s : c.steps)
      Apply(*run, s);
    EXPECT_STREQ(StageRun::PhaseName(run->phase()), StageRun::PhaseName(c.phase));
    EXPECT_EQ(Time::timeScale(), c.timeScale);
    const bool ended = c.phase == Phase::Won || c.phase == Phase::Lost || c.phase == Phase::Left;
    EXPECT_EQ(run->HasEnded(), ended);
  }
}

TEST_F(StageRunTest, TheCarsAndTheMenuSeeTheRunThroughItsControl) {
  // The cars and the menu find the run as RunControl; a scene without one (the title, the garage)
  // has none.
  EXPECT_EQ(scene().FindFirst<RunControl>(), run);
  RunControl& hooks = *run;
  hooks.EndRun(false);  // no end-of-run sequence in this scene: the run still ends
  EXPECT_TRUE(hooks.HasEnded());
  hooks.RequestCutIn();  // no play screen, no countdown: nothing to pass on, nothing breaks
  hooks.TrafficWrecked();
  EXPECT_EQ(run->phase(), Phase::Lost);
}

}  // namespace
}  // namespace meander::test
