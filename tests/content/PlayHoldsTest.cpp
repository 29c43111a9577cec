// A play scene of the game held still by more than one thing at once: the cut-in's banner and a
// pause (by Escape, by the focus going, by the pause button, with the skip-stage offer opened
// and closed in it), or the banner and a full-screen ad. Whatever lets go first, time runs
// again only once the last has let go.

#include <string>

#include "ads/MyAdManager.h"
#include "content/ContentRegistry.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "play/PlayScreenManager.h"
#include "play/StageRun.h"
#include "state/GameController.h"
#include "state/SceneNames.h"
#include "state/TimeScale.h"
#include "support/AdTestWorld.h"

namespace meander::test {
namespace {

using State = PlayScreenManager::GameState;

class PlayHoldsTest : public AdWorldTest {
 protected:
  PlayHoldsTest() : AdWorldTest(AdsMode::Fill, 0.5) { RegisterContent(world); }

  PlayScreenManager& screen() { return *world.scene()->FindFirst<PlayScreenManager>(); }
  StageRun& run() { return *world.scene()->FindFirst<StageRun>(); }
  /// Level 1 stage 2 of the desert, as the title page starts it, up to the cars on the road.
  void OpenInPlay() {
    GameController::GetInstance()->SetPlayingLevel(1);
    GameController::GetInstance()->SetPlayingStage(2);
    TimeScale::Play();
    ASSERT_TRUE(world.LoadSceneNow(scene_names::kDesert));
    ASSERT_TRUE(StepUntil([&] { return screen().gameState == State::STARTED_GAME; }, 10.0));
  }
  /// The meander car, overtaken, asks for its cut-in; runs until the banner holds.
  void CutIn() {
    run().RequestCutIn();
    ASSERT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(StepUntil([&] { return screen().gameState == State::SHOWING_CUT_IN; }, 1.0));
  }
  /// Runs frames until the cut-in is over; time must stand in every one before. The real
  /// seconds it took.
  double UntilTheCutInIsOver() {
    const double from = Time::realtimeSinceStartup();
    for (int frame = 0; frame < 600; ++frame) {
      Step();
      if (screen().gameState == State::STARTED_GAME) break;
      EXPECT_EQ(Time::timeScale(), 0.0f) << "time runs under the banner, frame " << frame;
    }
    EXPECT_EQ(screen().gameState, State::STARTED_GAME);
    return Time::realtimeSinceStartup() - from;
  }
};

TEST_F(PlayHoldsTest, AResumeDuringTheCutInLetsTheBannerFinishThenPlayGoesOn) {
  enum class Pause { Escape, FocusLost, PauseButton, SkipOfferClosed };
  const struct {
    const char* name;
    Pause how;
  } cases[] = {{"Escape", Pause::Escape},
               {"the focus going", Pause::FocusLost},
               {"the pause button", Pause::PauseButton},
               {"the skip-stage offer opened and closed", Pause::SkipOfferClosed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenInPlay();
    CutIn();
    StepSeconds(0.25);  // a quarter of the banner's hold
    switch (c.how) {
      case Pause::Escape:
        world.input().TapKey(Key::Escape);
        Step();
        break;
      case Pause::FocusLost:
        world.NotifyFocus(false);
        Step();
        world.NotifyFocus(true);
        Step();
        break;
      case Pause::PauseButton:
        Tap("btnPause");
        break;
      case Pause::SkipOfferClosed:
        Tap("btnPause");
        Tap("btnStageSkip");
        StepSeconds(0.5);
        Tap("btnCancelWatchVideo");
        break;
    }
    ASSERT_NE(Find("pauseMenu"), nullptr);
    StepSeconds(2.0);
    EXPECT_EQ(screen().gameState, State::SHOWING_CUT_IN);  // the banner waits for the panel
    Tap("btnResume");
    EXPECT_EQ(Find("pauseMenu"), nullptr);
    // What was left of the hold, and the slide out: about 1.05 real seconds.
    const double rest = UntilTheCutInIsOver();
    EXPECT_GT(rest, 0.9);
    EXPECT_LT(rest, 1.2);
    EXPECT_EQ(Time::timeScale(), 2.0f);
  }
}

TEST_F(PlayHoldsTest, ACutInEndingUnderAFullScreenAdLeavesTheGameToTheAd) {
  OpenInPlay();
  ASSERT_TRUE(StepUntil([] { return MyAdManager::GetInstance()->interstitial->IsLoaded(); }));
  CutIn();
  ASSERT_TRUE(MyAdManager::GetInstance()->ShowInterstitial());
  // The banner finishes; the ad still covers the stage, and the cars wait for it.
  StepSeconds(2.5);
  EXPECT_EQ(screen().gameState, State::STARTED_GAME);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Tap("btnAdClose");
  Step();
  EXPECT_EQ(Time::timeScale(), 2.0f);
}

TEST_F(PlayHoldsTest, AHoldTakenAsTheStartSequenceEndsHoldsTheNewCarToo) {
  // A full-screen ad (its opened event) holds the game in the frame the start icon has slid
  // away, before the cars are made: the player's car, made in the next frame, must not set the
  // game going under it.
  GameController::GetInstance()->SetPlayingLevel(1);
  GameController::GetInstance()->SetPlayingStage(2);
  TimeScale::Play();
  ASSERT_TRUE(world.LoadSceneNow(scene_names::kDesert));
  ASSERT_TRUE(StepUntil([&] { return screen().gameState == State::START_GAME; }, 10.0));
  run().Freeze(RunControl::Holder::FullScreenAd);
  StepSeconds(0.5);
  EXPECT_EQ(screen().gameState, State::STARTED_GAME);
  EXPECT_NE(world.scene()->FindWithTag("Player"), nullptr);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the new car set the game going under the ad";
  run().Unfreeze(RunControl::Holder::FullScreenAd);
  EXPECT_EQ(Time::timeScale(), 2.0f);
}

}  // namespace
}  // namespace meander::test
