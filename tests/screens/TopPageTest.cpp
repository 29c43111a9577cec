// The title page in the real "Top" scene: what it does when it starts, the sound button and its
// faces, the pending interstitial, the banner, the page transitions in real seconds at any time
// scale and frame rate, and the cross-promotion and social links.

#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "ads/MyAdManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/time/Time.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/MoveTo.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "support/TitleTestWorld.h"

namespace meander::test {
namespace {

// Half a frame: a moment measured in frames is on time when it is this close.
constexpr double kOnTime = 0.5 / 60.0;

// The helpers look objects up by name at each call, so they keep no reference from one opening of
// the title to the next. Tests that open it in a loop likewise fetch their sources after
// OpenTitle.
class TopPageTest : public TitleTest {
 protected:
  AudioSource& Src(const std::string& name) { return *Obj(name).GetComponent<AudioSource>(); }
  int Clicks() { return Src("BtnClickSE").playCount(); }
  // A slide shows as a MoveTo added to the object. One left by an earlier slide still counts until
  // it is destroyed, so a second visit to a page is recognised by a count of 2.
  int Moves(const std::string& name) {
    int n = 0;
    for (const auto& c : Obj(name).components())
      n += dynamic_cast<MoveTo*>(c.get()) != nullptr && !c->IsDestroyed() ? 1 : 0;
    return n;
  }
  Vec3 Local(const std::string& name) { return Obj(name).transform().localPosition(); }
  void SoundOn(bool on) {
    GameController::GetInstance()->SetSoundState(on ? Consts::STATE_ON : Consts::STATE_OFF);
  }
  /// Runs until the page's transitions are over.
  void Settle() { StepSeconds(3.0); }
};

// Compares x and y only, within a thousandth of a unit; a difference in z goes unnoticed.
MATCHER_P(IsAt, p, "") {
  return std::abs(arg.x - p.x) < 1e-3f && std::abs(arg.y - p.y) < 1e-3f;
}

TEST_F(TopPageTest, StartsAtTimeScaleTwoWithTheMusicAndTheFaceOfTheSoundState) {
  struct Case {
    bool soundOn;
  };
  for (Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.soundOn ? "sound on" : "sound off");
    // Set before the title opens, because the page chooses music and face from it as it starts.
    SoundOn(c.soundOn);
    OpenTitle();
    EXPECT_EQ(Time::timeScale(), 2.0f);
    EXPECT_EQ(Src("TopBGM").isPlaying(), c.soundOn);
    // The face follows after a wait of 0 seconds, in the first frame.
    EXPECT_EQ(Shown("btnSoundOn"), c.soundOn);
    EXPECT_EQ(Shown("btnSoundOff"), !c.soundOn);
    EXPECT_TRUE(Shown("topPageParent"));
    EXPECT_FALSE(Shown("selectLevelPageParent"));
    EXPECT_FALSE(Shown("selectStagePageParent"));
    EXPECT_FALSE(Shown("bgOverlap"));
  }
}

TEST_F(TopPageTest, SlidingElementsWaitOneOwnWidthOffTheirRestPositions) {
  OpenTitle();
  TopPage& p = page();
  struct Case {
    const char* name;
    Vec3 start;
    Vec3 rest;
    float side;
  };
  // The side is the direction of the offset from rest: -1 waits to the left, 1 to the right. With
  // a width of 200 and a rest x of 50, the start would be -150 or 250.
  const Case cases[] = {{"btnLevel1", p.startPosObjLevel1, p.endPosObjLevel1, -1.0f},
                        {"btnLevel2", p.startPosObjLevel2, p.endPosObjLevel2, 1.0f},
                        {"btnLevel3", p.startPosObjLevel3, p.endPosObjLevel3, -1.0f},
                        {"imgCharacter", p.startPosImgCharacter, p.endPosImgCharacter, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float w = Obj(c.name).GetComponent<RectTransform>()->width();
    // Guards the next check, which would hold for a width of 0 with start and rest at the same
    // place.
    EXPECT_GT(w, 100.0f);
    EXPECT_THAT(c.start, IsAt(c.rest + Vec3(c.side * w, 0, 0)));
    // The page's fields could be right while the object stands elsewhere, so its actual position
    // is checked too.
    EXPECT_THAT(Local(c.name), IsAt(c.start));
  }
}

TEST_F(TopPageTest, SoundButtonSwitchesSilentlyOffAndWithAClickOnAndTheFaceFollowsLater) {
  OpenTitle();
  AudioSource& music = Src("TopBGM");
  // Lets the music run on, so that a position near 0 after switching on can only come from a
  // restart.
  StepSeconds(2.0);
  const int clicks = Clicks();

  // State and music change with the tap itself; only the face waits. Its 0.3 s are 18 frames at 60
  // frames a second, and half a frame of tolerance leaves no room for a 17th or 19th.
  double tap = TapAndTime("btnSound");
  EXPECT_FALSE(GameController::GetInstance()->IsSoundOn());
  EXPECT_FALSE(music.isPlaying());
  EXPECT_EQ(Clicks(), clicks);  // no click on the way off
  EXPECT_TRUE(Shown("btnSoundOn"));
  EXPECT_NEAR(TimeWhen([&] { return Shown("btnSoundOff"); }) - tap, 0.3, kOnTime);
  EXPECT_FALSE(Shown("btnSoundOn"));

  const int starts = music.playCount();
  tap = TapAndTime("btnSound");
  EXPECT_TRUE(GameController::GetInstance()->IsSoundOn());
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(music.playCount(), starts + 1);
  // The frame of the tap may already have advanced the restarted music, so one frame is allowed,
  // plus a little for rounding.
  EXPECT_LE(music.time(), 1.0f / 60.0f + 1e-4f);  // from its beginning
  EXPECT_TRUE(Shown("btnSoundOff"));
  EXPECT_NEAR(TimeWhen([&] { return Shown("btnSoundOn"); }) - tap, 0.3, kOnTime);
  EXPECT_FALSE(Shown("btnSoundOff"));
}

TEST_F(TopPageTest, PendingInterstitialShowsWhenReadyPausingTheMusicElseTheFlagStays) {
  struct Case {
    const char* what;
    AdsMode mode;
    bool waitForLoad;
    bool shown;
  };
  const Case cases[] = {{"ready", AdsMode::Fill, true, true},
                        {"no fill", AdsMode::NoFill, true, false},
                        {"not loaded yet", AdsMode::Fill, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the manager of the previous row, so that an ad it had loaded cannot serve this one.
    // The mode is set before a new manager is made and asks for its ad.
    MyAdManager::ResetInstance();
    sdk->SetMode(c.mode);
    ASSERT_TRUE(world.LoadSceneNow("Test"));
    if (c.waitForLoad) {
      // Creating the manager ahead of the title gives it 1.5 s to get its answer. In the row
      // without this wait the title opens before an ad can be ready.
      MyAdManager::GetInstance();
      StepSeconds(1.5);
    }
    GameController::GetInstance()->SetNeedShowInterstitialOnTop(Consts::STATE_ON);
    OpenTitle();
    EXPECT_EQ(sdk->fullScreenAd() != nullptr, c.shown);
    // The flag is used up only by an ad that was shown. Otherwise it stays set, so the
    // interstitial remains pending.
    EXPECT_EQ(GameController::GetInstance()->NeedShowInterstitialOnTop(), !c.shown);
    AudioSource& music = Src("TopBGM");
    Step(3);  // the opening is reported once the ad is on screen
    EXPECT_EQ(music.isPaused(), c.shown);
    if (!c.shown) {
      EXPECT_TRUE(music.isPlaying());
      continue;
    }
    const int starts = music.playCount();
    StepSeconds(2.0);  // until it can be closed
    Tap("btnAdClose");
    Step();
    EXPECT_EQ(sdk->fullScreenAd(), nullptr);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.playCount(), starts);  // resumed, not restarted
    EXPECT_FALSE(GameController::GetInstance()->NeedShowInterstitialOnTop());
  }
}

TEST_F(TopPageTest, BannerAndAdEventsAreTakenBackWhenTheSceneIsReplaced) {
  UseStandInPlayScenes();
  OpenTitle();
  MyAdManager* ads = MyAdManager::instance;
  ASSERT_NE(ads, nullptr);
  EXPECT_TRUE(ads->bannerView->visible());
  // One handler for each event belongs to the page. The manager outlives the scene, so handlers
  // left behind would call into a page that is gone.
  EXPECT_EQ(ads->OnInterstitialOpened.count(), 1u);
  EXPECT_EQ(ads->OnInterstitialClosed.count(), 1u);
  world.LoadScene("Desert");
  // LoadScene only asks for the change; the title is replaced during this frame.
  Step();
  EXPECT_FALSE(ads->bannerView->visible());
  EXPECT_EQ(ads->OnInterstitialOpened.count(), 0u);
  EXPECT_EQ(ads->OnInterstitialClosed.count(), 0u);
}

TEST_F(TopPageTest, LevelButtonsSlideInOneSecondAfterTheTapAndPointThreeApartAtAnyPace) {
  struct Case {
    float timeScale;
    double dt;
  };
  // Time scale 0 shows that the waits run on real time, as scaled time would stand still. The
  // frame lengths from 1/144 to 1/30 s show that they do not count frames.
  const Case cases[] = {
      {2.0f, 1.0 / 60.0}, {0.0f, 1.0 / 60.0}, {1.0f, 1.0 / 30.0}, {0.5f, 1.0 / 144.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", dt " << c.dt);
    OpenTitle();
    Time::SetTimeScale(c.timeScale);
    // Each wait ends on the first frame that reaches it, so it may run up to a frame over.
    auto within = [&](double seconds, double expected, int waits) {
      // Early is allowed only by rounding. Late may be up to one frame for each wait in the chain:
      // with frames of 1/30 s, the first slide has until about 1.067 s and the following ones
      // until about 0.333 s after the previous.
      EXPECT_GE(seconds, expected - 1e-6);
      EXPECT_LT(seconds, expected + waits * c.dt);
    };
    // Requested by hand so that the frame taking the tap also has the length of this case.
    world.input().RequestTap("btnStart");
    Step(1, c.dt);
    const double tap = Time::realtimeSinceStartup();
    EXPECT_TRUE(Shown("bgOverlap"));

    const char* buttons[] = {"btnLevel1", "btnLevel2", "btnLevel3"};
    const Vec3 rests[] = {page().endPosObjLevel1, page().endPosObjLevel2, page().endPosObjLevel3};
    double previous = tap;
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(buttons[i]);
      bool overlayBefore = Shown("bgOverlap");
      double fired = -1.0;
      // The limit ends the search for a slide that never starts. The time then stays at -1 and
      // fails the lower bound in within.
      for (int f = 0; f < 600 && fired < 0; ++f) {
        // Read before each step, so after the loop it holds the state one frame before the slide.
        // For the third button this proves that the overlay stayed up until that very frame.
        overlayBefore = Shown("bgOverlap");
        Step(1, c.dt);
        if (Moves(buttons[i]) > 0) fired = Time::realtimeSinceStartup();
      }
      if (i == 0) {
        within(fired - tap, 1.0, 2);
      } else {
        within(fired - previous, 0.3, 1);
      }
      previous = fired;
      EXPECT_TRUE(overlayBefore);
      // The overlay goes when the third slide starts, not before.
      EXPECT_EQ(Shown("bgOverlap"), i < 2);
      // Each slide lasts 0.15 s of fixed steps: 8 frames, whatever the frame length and pace.
      int frames = 0;
      // These frames also count towards the next button's wait. With frames of 1/30 s that wait is
      // 9 frames, so the 8 spent here still leave the search above in time to see it start.
      while (!math::SamePoint(Local(buttons[i]), rests[i]) && frames < 100) {
        Step(1, c.dt);
        ++frames;
      }
      EXPECT_EQ(frames, 8);
    }
    EXPECT_TRUE(Shown("selectLevelPageParent"));
    EXPECT_FALSE(Shown("topPageParent"));
  }
}

TEST_F(TopPageTest, StagePageSlidesThePictureInAndFadesTheButtonsInPointOneApart) {
  OpenTitle();
  // With game time standing still, each wait, slide and fade below has to run on real time.
  Time::SetTimeScale(0.0f);
  Tap("btnStart");
  Settle();
  const double tap = TapAndTime("btnLevel3");
  const double swapped = TimeWhen([&] { return Shown("selectStagePageParent"); });
  EXPECT_NEAR(swapped - tap, 0.5, kOnTime);
  // The picture does more than decorate: a tap on a stage button takes the level from the name of
  // this sprite.
  EXPECT_EQ(Obj("imgCharacter").GetComponent<Image>()->sprite.name, "img_level_3");
  const double slid = TimeWhen([&] { return Moves("imgCharacter") > 0; });
  EXPECT_NEAR(slid - tap, 1.0, kOnTime);
  EXPECT_FALSE(Shown("bgOverlap"));

  // One entry per stage button; -1 means that its fade has not been seen yet, so only the first
  // sighting is recorded.
  std::vector<double> fades(16, -1.0);
  // Looks before it steps, so the frame in which the slide began is examined too. The 300 frames
  // are 5 s, well beyond the last fade's start at 1.6 s.
  for (int f = 0; f < 300; ++f) {
    for (int i = 0; i < 16; ++i) {
      auto* player = Obj("btnStage" + std::to_string(i + 1)).GetComponent<AnimationPlayer>();
      if (fades[static_cast<std::size_t>(i)] < 0 && player->currentState() == "FadeIn") {
        fades[static_cast<std::size_t>(i)] = Time::realtimeSinceStartup();
      }
    }
    Step();
  }
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i + 1);
    // Measured from the slide and not from the previous button, so delays that add up would show:
    // button 1 is due after 0.1 s and button 16 after 1.6 s, both within half a frame.
    EXPECT_NEAR(fades[static_cast<std::size_t>(i)] - slid, 0.1 * (i + 1), kOnTime);
    EXPECT_FLOAT_EQ(Obj("btnStage" + std::to_string(i + 1)).GetComponent<CanvasGroup>()->alpha,
                    1.0f);
  }
  EXPECT_THAT(Local("imgCharacter"), IsAt(page().endPosImgCharacter));
}

TEST_F(TopPageTest, GoingBackResetsThePageLeftSoEveryVisitSlidesAndFadesAgain) {
  OpenTitle();
  Tap("btnStart");
  Settle();
  Tap("btnLevel1");
  Settle();
  ASSERT_TRUE(Shown("selectStagePageParent"));

  const double tap = TapAndTime("btnBackOnSelectStagePage");
  const double swapped = TimeWhen([&] { return Shown("selectLevelPageParent"); });
  EXPECT_NEAR(swapped - tap, 0.5, kOnTime);
  EXPECT_FALSE(Shown("selectStagePageParent"));
  // The level buttons are back at their start, and the stage page waits for the next visit.
  EXPECT_THAT(Local("btnLevel1"), IsAt(page().startPosObjLevel1));
  EXPECT_THAT(Local("btnLevel2"), IsAt(page().startPosObjLevel2));
  EXPECT_THAT(Local("imgCharacter"), IsAt(page().startPosImgCharacter));
  // Invisible again, so that the next visit has something to fade in.
  EXPECT_FLOAT_EQ(Obj("btnStage1").GetComponent<CanvasGroup>()->alpha, 0.0f);
  // The MoveTo of the first visit is still counted, so the second slide is under way when there
  // are two.
  const double slid = TimeWhen([&] { return Moves("btnLevel1") == 2; });
  EXPECT_NEAR(slid - tap, 1.0, kOnTime);
  Settle();
  EXPECT_THAT(Local("btnLevel3"), IsAt(page().endPosObjLevel3));

  const double back = TapAndTime("btnBackOnSelectLevelPage");
  EXPECT_NEAR(TimeWhen([&] { return Shown("topPageParent"); }) - back, 0.5, kOnTime);
  EXPECT_FALSE(Shown("selectLevelPageParent"));
  EXPECT_THAT(Local("btnLevel1"), IsAt(page().startPosObjLevel1));
  // The pages are swapped under the overlay at half a second, and the overlay goes half a second
  // later.
  EXPECT_NEAR(TimeWhen([&] { return !Shown("bgOverlap"); }) - back, 1.0, kOnTime);
}

TEST_F(TopPageTest, TitleButtonsClickAndTheSisterAppsAndSocialPageOpenTheirLinks) {
  OpenTitle();
  // Raised by one in each check below, so a missing or doubled click fails at the button that
  // caused it.
  int clicks = Clicks();
  Tap("btnInfo");
  EXPECT_EQ(Clicks(), ++clicks);
  EXPECT_TRUE(Shown("aboutPanel"));
  Tap("btnCloseAbout");
  EXPECT_EQ(Clicks(), ++clicks);
  EXPECT_FALSE(Shown("aboutPanel"));
  EXPECT_FALSE(Shown("ownProductAdsParent"));
  Tap("btnTopAds");
  EXPECT_EQ(Clicks(), ++clicks);
  EXPECT_TRUE(Shown("ownProductAdsParent"));

  struct Case {
    const char* button;
    const std::string& link;
  };
  const Case cases[] = {
      {"btnWembrelAds", Consts::URL_WEMBREL}, {"btnDulvaneAds", Consts::URL_DULVANE},
      {"btnTroskAds", Consts::URL_TROSK},     {"btnMorrapinAds", Consts::URL_MORRAPIN},
      {"btnQuenbyAds", Consts::URL_QUENBY},   {"btnFallowitAds", Consts::URL_FALLOWIT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Emptied for each button, so that a link opened by an earlier one cannot satisfy the check.
    logs.Clear();
    Tap(c.button);
    EXPECT_EQ(Clicks(), ++clicks);
    EXPECT_TRUE(logs.Contains("open link " + c.link)) << c.link;
  }
  // The panel takes the taps meant for the page behind it.
  logs.Clear();
  // Start lies behind the open panel. The tap must be reported as covered and must not begin the
  // page change, which would bring up the overlay.
  Tap("btnStart");
  EXPECT_TRUE(logs.Contains("covered by"));
  EXPECT_FALSE(Shown("bgOverlap"));

  Tap("btnCloseOwnProductAds");
  EXPECT_EQ(Clicks(), ++clicks);
  EXPECT_FALSE(Shown("ownProductAdsParent"));
  logs.Clear();
  Tap("btnTwitter");
  EXPECT_EQ(Clicks(), ++clicks);
  EXPECT_TRUE(logs.Contains("open link " + Consts::URL_TWITTER_PAGE));
  // Covers only the tap on the social button, since the log was emptied just before it.
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace meander::test
