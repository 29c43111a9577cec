// Leaving a play scene: the first press that leaves it (Next, Retry on the pause panel or the
// game-over panel, Home) wins, and every later way out (those, the skip-stage offer) does
// nothing until the next scene runs, whether it comes in the same frame or the next, by two
// scripted taps or by two fingers.

#include <string>

#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/SceneNames.h"
#include "support/MenuTestWorld.h"

namespace meander::test {
namespace {

using M = PauseMenu;

class LeavingTest : public MenuWorldTest {
 protected:
  LeavingTest() : MenuWorldTest(AdsMode::NoFill) {}

  GameController* progress() { return GameController::GetInstance(); }

  enum class Screen { Result, GameOver, PausePanel };
  /// Opens stage `stage` of level 1 and goes to `screen` as a player gets there.
  void OpenOn(int stage, Screen screen) {
    progress()->SetRetryCount(0);
    progress()->SetNeedShowInterstitialOnTop(Consts::STATE_OFF);
    Open(1, stage);
    switch (screen) {
      case Screen::Result:
      case Screen::GameOver:
        Step();  // the comment files are read at the end of the first frame
        run()->MarkEnded(screen == Screen::Result);
        run()->Freeze(RunControl::Holder::EndScreens);
        menu()->ShowGameOver(screen == Screen::Result);
        StepSeconds(0.5);
        if (screen == Screen::Result) {
          Press("btnClear");
          StepSeconds(0.35);
        }
        break;
      case Screen::PausePanel:
        Press("btnPause");
        break;
    }
  }
  /// Runs frames until the scene that was left has been replaced and nothing is loading.
  void SettleOn(const Handle<PauseMenu>& left) {
    ASSERT_TRUE(StepUntil([&] { return !left && !world.sceneLoadPending(); }, 2.0));
  }
};

TEST_F(LeavingTest, TheFirstPressThatLeavesWinsInTheSameFrameAndTheNext) {
  struct Case {
    const char* name;
    int stage;
    Screen on;
    const char* first;
    const char* second;
    const char* loads;
    int playing;  // the playing stage the next scene plays
    int retries;
    bool titleAd;  // the title is asked for an interstitial (Home's mark)
  };
  const char* const kTop = scene_names::kTitle;
  const Case cases[] = {
      // Stage 2's next is stage 3, in StageA; stage 4 would be StageB.
      {"Next twice", 2, Screen::Result, "btnNext", "btnNext", "StageA", 3, 0, false},
      {"Next twice after the last stage", 16, Screen::Result, "btnNext", "btnNext", kTop, 16, 0,
       false},
      {"Retry twice on the game-over panel", 2, Screen::GameOver, "btnRetryGameOver",
       "btnRetryGameOver", "StageA", 2, 1, false},
      {"Retry twice on the pause panel", 2, Screen::PausePanel, "btnRetry", "btnRetry", "StageA", 2,
       1, false},
      {"Home twice", 2, Screen::PausePanel, "btnHome", "btnHome", kTop, 2, 0, true},
      {"Home, then Retry", 2, Screen::PausePanel, "btnHome", "btnRetry", kTop, 2, 0, true},
      {"Retry, then Home", 2, Screen::PausePanel, "btnRetry", "btnHome", "StageA", 2, 1, false},
  };
  for (const Case& c : cases) {
    for (bool sameFrame : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (sameFrame ? ", in one frame" : ", a frame apart"));
      OpenOn(c.stage, c.on);
      Handle<PauseMenu> left = menu();
      world.input().RequestTap(c.first);
      if (!sameFrame) Step();
      world.input().RequestTap(c.second);  // a frame apart it lands on whatever is up then
      Step();
      SettleOn(left);
      EXPECT_EQ(world.activeSceneName(), c.loads);
      EXPECT_EQ(progress()->GetPlayingStage(), c.playing);
      EXPECT_EQ(progress()->GetRetryCount(), c.retries);
      EXPECT_EQ(progress()->NeedShowInterstitialOnTop(), c.titleAd);
      EXPECT_EQ(Time::timeScale(), 2.0f);
    }
  }
}

TEST_F(LeavingTest, TwoFingersOnNextGoOnOneStage) {
  OpenOn(2, Screen::Result);
  Handle<PauseMenu> left = menu();
  const Vec2 at = menu()->btnNext->GetComponent<RectTransform>()->screenCenter();
  world.input().SetTouches({Touch{0, at, Vec2(0.0f), TouchPhase::Began},
                            Touch{1, at + Vec2(6.0f, 0.0f), Vec2(0.0f), TouchPhase::Began}});
  Step();
  world.input().SetTouches({});  // both lifted in one frame: two clicks
  Step();
  SettleOn(left);
  EXPECT_EQ(world.activeSceneName(), "StageA");
  EXPECT_EQ(progress()->GetPlayingStage(), 3);
}

TEST_F(LeavingTest, NoSkipStageOfferOpensOverTheWayHome) {
  OpenOn(2, Screen::PausePanel);
  Handle<PauseMenu> left = menu();
  world.input().RequestTap("btnHome");
  world.input().RequestTap("btnStageSkip");
  Step();
  ASSERT_TRUE(left);  // the title loads in the background, under the loading label
  EXPECT_TRUE(On(&M::exitLoadingText));
  EXPECT_FALSE(On(&M::objWatchVideoPopup));
  EXPECT_FALSE(On(&M::bgBlurVideo));
  // Nor does Escape bring the panel's buttons back over the label.
  world.input().TapKey(Key::Escape);
  Step();
  ASSERT_TRUE(left);
  EXPECT_FALSE(On(&M::btnRetry));
  SettleOn(left);
  EXPECT_EQ(world.activeSceneName(), scene_names::kTitle);
}

}  // namespace
}  // namespace meander::test
