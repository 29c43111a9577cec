// The pause panel of a play scene: the tutorial forced on the first stage, pausing and resuming
// by button, Escape and focus loss, the retry-count interstitial, leaving for the title scene,
// the freeze while an interstitial is up, and letting go of the ad manager with the scene.

#include <string>

#include "ads/MyAdManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/time/Time.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/SceneNames.h"
#include "support/MenuTestWorld.h"

namespace meander::test {
namespace {

using M = PauseMenu;

class PauseMenuTest : public MenuWorldTest {
 protected:
  explicit PauseMenuTest(AdsMode mode = AdsMode::Fill) : MenuWorldTest(mode) {}

  GameController* progress() { return GameController::GetInstance(); }
  /// The plain pause panel: its four buttons up, the tutorial's picture and button down.
  void ExpectPlainPanel() {
    EXPECT_TRUE(On(&M::bgBlur));
    EXPECT_TRUE(On(&M::pauseMenu));
    for (auto f : {&M::btnResume, &M::btnRetry, &M::btnStageSkip, &M::btnTutorial, &M::btnHome})
      EXPECT_TRUE(On(f));
    EXPECT_FALSE(On(&M::imgTutorial));
    EXPECT_FALSE(On(&M::btnResume2));
    EXPECT_EQ(Time::timeScale(), 0.0f);
  }
  void ExpectTutorial() {
    EXPECT_TRUE(On(&M::bgBlur));
    EXPECT_TRUE(On(&M::pauseMenu));
    EXPECT_TRUE(On(&M::imgTutorial));
    EXPECT_TRUE(On(&M::btnResume2));
    EXPECT_TRUE(On(&M::btnResume));
    for (auto f : {&M::btnRetry, &M::btnStageSkip, &M::btnTutorial, &M::btnHome})
      EXPECT_FALSE(On(f));
    EXPECT_EQ(Time::timeScale(), 0.0f);
  }
  void ExpectPlaying() {
    EXPECT_FALSE(On(&M::bgBlur));
    EXPECT_FALSE(On(&M::pauseMenu));
    EXPECT_EQ(Time::timeScale(), 2.0f);
  }
  AudioSource* music() { return sound()->desertBGM.get(); }
  /// Retries from the pause panel; the new scene replaces this one at the end of that frame.
  void RetryFromThePausePanel() {
    Press("btnPause");
    Press("btnRetry");
  }
  std::size_t Subscriptions() {
    MyAdManager* ads = MyAdManager::GetInstance();
    std::size_t n = ads->OnInterstitialOpened.count();
    for (auto* e : {&ads->OnInterstitialClosed, &ads->OnRewaredSkipStageOpening,
                    &ads->OnRewaredSkipStageClosed, &ads->OnRewaredSkipStageEarned})
      EXPECT_EQ(e->count(), n);
    return n;
  }
};

class PauseMenuNoFillTest : public PauseMenuTest {
 protected:
  PauseMenuNoFillTest() : PauseMenuTest(AdsMode::NoFill) {}
};

TEST_F(PauseMenuTest, LevelOneStageOneStartsFrozenOnTheTutorialUntilResumed) {
  Open(1, 1);
  ExpectTutorial();
  StepSeconds(1.0);
  ExpectTutorial();

  Press("btnResume2");
  ExpectPlaying();
  // Still on inside the hidden panel, until the next pause.
  EXPECT_TRUE(On(&M::imgTutorial));
  EXPECT_TRUE(On(&M::btnResume2));

  Press("btnPause");
  ExpectPlainPanel();
}

TEST_F(PauseMenuTest, EveryOtherStageStartsWithoutAnOverlay) {
  const int cases[][2] = {{1, 2}, {2, 1}, {3, 16}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c[0]) + "-" + std::to_string(c[1]));
    Open(c[0], c[1]);
    Step(2);
    ExpectPlaying();
    EXPECT_FALSE(On(&M::imgTutorial));
  }
}

TEST_F(PauseMenuTest, PauseFreezesTimeAndTheMusicAndResumeBringsBothBack) {
  Open(2, 3);
  sound()->PlayGamePlayBGM("desert");
  Step();
  Press("btnPause");
  ExpectPlainPanel();
  EXPECT_TRUE(music()->isPaused());
  EXPECT_EQ(sound()->btnClickSE->playCount(), 1);
  Step(30);
  EXPECT_EQ(Time::timeScale(), 0.0f);

  Press("btnResume");
  ExpectPlaying();
  EXPECT_TRUE(music()->isPlaying());
  EXPECT_EQ(sound()->btnClickSE->playCount(), 2);
}

TEST_F(PauseMenuTest, TutorialButtonShowsThePictureInsideThePausedPanel) {
  Open(2, 3);
  sound()->PlayGamePlayBGM("desert");
  Press("btnPause");
  Press("btnTutorial");
  ExpectTutorial();
  EXPECT_TRUE(music()->isPaused());  // the tutorial leaves sound and time as the pause set them
  Press("btnResume2");
  ExpectPlaying();
  EXPECT_TRUE(music()->isPlaying());
}

TEST_F(PauseMenuTest, EscapeAndFocusLossPauseOnlyWhileTheStageRuns) {
  enum class Trigger { Escape, FocusLost, FocusGained };
  enum class Before { Playing, Tutorial, Finished };
  enum class After { PlainPanel, Tutorial, Playing };
  struct Case {
    const char* name;
    Trigger trigger;
    Before before;
    After after;
  };
  const Case cases[] = {
      {"escape in play", Trigger::Escape, Before::Playing, After::PlainPanel},
      {"escape on the tutorial", Trigger::Escape, Before::Tutorial, After::PlainPanel},
      {"escape after the end", Trigger::Escape, Before::Finished, After::Playing},
      {"focus lost in play", Trigger::FocusLost, Before::Playing, After::PlainPanel},
      {"focus lost on the tutorial", Trigger::FocusLost, Before::Tutorial, After::Tutorial},
      {"focus lost after the end", Trigger::FocusLost, Before::Finished, After::Playing},
      {"focus gained", Trigger::FocusGained, Before::Playing, After::Playing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before == Before::Tutorial) {
      Open(1, 1);
    } else {
      Open(2, 3);
    }
    if (c.before == Before::Finished) run()->MarkEnded(false);
    if (c.trigger == Trigger::Escape) {
      world.input().TapKey(Key::Escape);
    } else {
      world.NotifyFocus(c.trigger == Trigger::FocusGained);
    }
    Step();
    switch (c.after) {
      case After::PlainPanel:
        ExpectPlainPanel();
        break;
      case After::Tutorial:
        ExpectTutorial();
        break;
      case After::Playing:
        ExpectPlaying();
        break;
    }
  }
}

TEST_F(PauseMenuTest, FocusLossLeavesAnOpenSkipStageOfferAsItIs) {
  Open(2, 3);
  Press("btnPause");
  Press("btnStageSkip");
  world.NotifyFocus(false);
  Step();
  EXPECT_TRUE(On(&M::objWatchVideoPopup));
  EXPECT_TRUE(On(&M::bgBlurVideo));
}

TEST_F(PauseMenuTest, ThirdRetryShowsALoadedInterstitialAndResetsTheCount) {
  Open(2, 3, "StageB");
  ASSERT_TRUE(WaitForInterstitial());
  for (int retry = 1; retry <= 3; ++retry) {
    SCOPED_TRACE(retry);
    Handle<PauseMenu> old = menu();
    RetryFromThePausePanel();
    EXPECT_FALSE(old);  // replaced at the end of the frame of the tap
    EXPECT_EQ(world.activeSceneName(), "StageB");
    EXPECT_EQ(Time::timeScale(), 2.0f);
    EXPECT_EQ(sdk->fullScreenAd() != nullptr, retry == 3);
    EXPECT_EQ(progress()->GetRetryCount(), retry == 3 ? 0 : retry);
  }
  // The ad opens to the new scene's menu, which freezes the stage under it until it closes.
  Step(3);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  StepSeconds(2.0);
  Press("btnAdClose");
  Step();
  EXPECT_EQ(Time::timeScale(), 2.0f);
  EXPECT_EQ(progress()->GetRetryCount(), 0);
}

TEST_F(PauseMenuNoFillTest, WithoutAnInterstitialTheRetryCountKeepsGrowing) {
  Open(2, 3);
  for (int retry = 1; retry <= 5; ++retry) {
    RetryFromThePausePanel();
    EXPECT_EQ(world.activeSceneName(), "StageA");
    EXPECT_EQ(progress()->GetRetryCount(), retry);
    EXPECT_EQ(sdk->fullScreenAd(), nullptr);
  }
}

TEST_F(PauseMenuTest, RetryCountSurvivesARestart) {
  TempDir data;
  ASSERT_TRUE(SettingsStore::Open(data.path()));
  Open(2, 3);
  RetryFromThePausePanel();
  RetryFromThePausePanel();
  ASSERT_EQ(progress()->GetRetryCount(), 2);

  // A new run reads the same store: its first retry is the third and brings the ad.
  SettingsStore::OpenInMemory();
  ASSERT_TRUE(SettingsStore::Open(data.path()));
  EXPECT_EQ(progress()->GetRetryCount(), 2);
  Open(2, 3);
  ASSERT_TRUE(WaitForInterstitial());
  RetryFromThePausePanel();
  EXPECT_NE(sdk->fullScreenAd(), nullptr);
  EXPECT_EQ(progress()->GetRetryCount(), 0);
  SettingsStore::OpenInMemory();
}

TEST_F(PauseMenuTest, InterstitialFreezesTheStageAndItsCloseRestoresPlayUnlessAPanelIsUp) {
  enum class Under { Play, Tutorial, PausePanel };
  struct Case {
    const char* name;
    int level, stage;
    bool resumeFirst;
    Under openedUnder;  // what the player sees once the ad is closed
    float afterClose;
    bool musicAfterClose;
  };
  const Case cases[] = {
      {"in play", 2, 3, false, Under::Play, 2.0f, true},
      {"on the tutorial", 1, 1, false, Under::Tutorial, 0.0f, false},
      // The tutorial's picture stays on inside the hidden panel, but it is the panel that holds
      // the game: once resumed, an ad's close brings play back.
      {"after resuming from the tutorial", 1, 1, true, Under::Play, 2.0f, true},
      {"paused by focus loss under the ad", 2, 3, false, Under::PausePanel, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.level, c.stage);
    if (c.resumeFirst) Press("btnResume2");
    sound()->PlayGamePlayBGM("desert");
    ASSERT_TRUE(WaitForInterstitial());
    ASSERT_TRUE(MyAdManager::GetInstance()->ShowInterstitial());
    Step(3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(music()->isPaused());
    if (c.openedUnder == Under::PausePanel) {
      world.NotifyFocus(false);
      Step();
      world.NotifyFocus(true);
      ASSERT_TRUE(On(&M::pauseMenu));
    }
    StepSeconds(2.0);
    Press("btnAdClose");
    Step();
    EXPECT_EQ(Time::timeScale(), c.afterClose);
    EXPECT_EQ(music()->isPlaying(), c.musicAfterClose);
    if (c.openedUnder == Under::Tutorial) ExpectTutorial();
    if (c.openedUnder == Under::PausePanel) ExpectPlainPanel();
    if (c.openedUnder != Under::Play) {
      // The player's resume is what brings play and music back.
      StepSeconds(0.5);
      EXPECT_EQ(Time::timeScale(), 0.0f);
      Press(c.openedUnder == Under::Tutorial ? "btnResume2" : "btnResume");
      ExpectPlaying();
      EXPECT_TRUE(music()->isPlaying());
    }
  }
}

TEST_F(PauseMenuTest, HomeShowsTheLoadingLabelAndLeavesForTheTitleOrTheSceneGiven) {
  for (const char* target : {scene_names::kTitle, scene_names::kGarage}) {
    SCOPED_TRACE(target);
    progress()->SetNeedShowInterstitialOnTop(Consts::STATE_OFF);
    Open(2, 3);
    if (std::string(target) != scene_names::kTitle) menu()->garageName = target;
    Press("btnPause");
    Press("btnHome");
    EXPECT_EQ(Time::timeScale(), 2.0f);
    for (auto f : {&M::btnResume, &M::btnResume2, &M::btnRetry, &M::btnStageSkip, &M::btnTutorial,
                   &M::btnHome})
      EXPECT_FALSE(On(f));
    EXPECT_TRUE(On(&M::pauseMenu));
    EXPECT_TRUE(On(&M::exitLoadingText));
    EXPECT_NE(world.scene()->Find("exitLoadingText"), nullptr);
    EXPECT_TRUE(progress()->NeedShowInterstitialOnTop());
    // The stage stays on screen, with the label, until the new scene is ready.
    EXPECT_EQ(world.activeSceneName(), "StageA");
    EXPECT_TRUE(world.sceneLoadPending());
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == target; }, 1.0));
    EXPECT_EQ(Time::timeScale(), 2.0f);
  }
}

TEST_F(PauseMenuTest, EachMenuLetsGoOfTheAdManagerWithItsScene) {
  Open(2, 3);
  EXPECT_EQ(Subscriptions(), 1u);
  RetryFromThePausePanel();
  Step();
  EXPECT_EQ(Subscriptions(), 1u);  // the old menu's handlers out, the new one's in
  Press("btnPause");
  Press("btnHome");
  ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == scene_names::kTitle; }, 1.0));
  EXPECT_EQ(Subscriptions(), 0u);

  // Nobody is left to freeze the title scene when an ad opens there.
  ASSERT_TRUE(WaitForInterstitial());
  ASSERT_TRUE(MyAdManager::GetInstance()->ShowInterstitial());
  Step(3);
  EXPECT_EQ(Time::timeScale(), 2.0f);
}

}  // namespace
}  // namespace meander::test
