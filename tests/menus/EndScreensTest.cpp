// The screens after a stage: the game-over panel after a wreck, the stage-cleared button with
// its interstitial every second press, the result panel, the review request after stage 10,
// going on to the next stage, and skipping a stage with the rewarded video.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ads/MyAdManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/FontRasterizer.h"
#include "platform/render/TextLayout.h"
#include "platform/resources/Resources.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play/ScoreManager.h"
#include "play/SpawnPoint.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/SceneNames.h"
#include "support/MenuTestWorld.h"

namespace meander::test {
namespace {

using M = PauseMenu;

class EndScreensTest : public MenuWorldTest {
 protected:
  explicit EndScreensTest(AdsMode mode = AdsMode::Fill) : MenuWorldTest(mode) {}

  GameController* progress() { return GameController::GetInstance(); }
  /// The end of a run as the end-of-play sequence leaves it: time frozen, the display started.
  void EndRun(bool won) {
    Step();  // the comment files are read at the end of the first frame
    run()->MarkEnded(won);
    run()->Freeze(RunControl::Holder::EndScreens);
    menu()->ShowGameOver(won);
  }
  /// A won run up to the result panel (the cleared button has slid in and was pressed).
  void ToResultPanel() {
    EndRun(true);
    Step(16);
    Press("btnClear");
  }
  std::string TextOf(Handle<GameObject> PauseMenu::*field) {
    return ((menu()->*field)->GetComponent<Text>())->text;
  }
  Vec2 AnchoredOf(Handle<GameObject> PauseMenu::*field) {
    return (menu()->*field)->GetComponent<RectTransform>()->anchoredPosition();
  }
  bool Sliding(Handle<GameObject> PauseMenu::*field) {
    return (menu()->*field)->GetComponent<AnimationPlayer>()->IsPlaying("LevelMoveInFromLeft");
  }
  /// The label's text, laid out in its font, size and width, is no taller than its box.
  bool FitsItsBox(Handle<GameObject> PauseMenu::*field) {
    const GameObject& label = *(menu()->*field);
    const Text& text = *label.GetComponent<Text>();
    FontRasterizer font;
    if (!font.LoadDefault(text.font == "bold" ? FontWeight::Bold : FontWeight::Regular))
      return false;
    TextStyle style;
    style.pixelSize = static_cast<float>(text.fontSize);
    style.wrapWidth = label.GetComponent<RectTransform>()->width();
    TextLayout layout;
    return layout.Measure(font, text.text, style).height <=
           label.GetComponent<RectTransform>()->height();
  }
  static bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  }
};

class EndScreensNoFillTest : public EndScreensTest {
 protected:
  EndScreensNoFillTest() : EndScreensTest(AdsMode::NoFill) {}
};

TEST_F(EndScreensTest, AWreckShowsTheGameOverPanelWithARandomCommentThreeSecondsLater) {
  Open(2, 3);
  auto* score = world.scene()->CreateObject("ScoreManager")->AddComponent<ScoreManager>();
  Step();
  score->StartCoroutine(score->Finished(false));
  StepSeconds(2.9);
  EXPECT_FALSE(On(&M::btnRetryGameOver));
  StepSeconds(0.2);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(On(&M::bgBlur));
  EXPECT_TRUE(On(&M::btnRetryGameOver));
  EXPECT_FALSE(On(&M::btnClear));
  EXPECT_FALSE(On(&M::objResult));
  EXPECT_TRUE(Contains(GameOverComments(), TextOf(&M::textCommentGameOver)));
  EXPECT_TRUE(Sliding(&M::objGameOver));
  // It slides in on real time although time stands, and play cannot be paused any more.
  StepSeconds(0.35);
  EXPECT_FALSE(Sliding(&M::objGameOver));
  EXPECT_EQ(AnchoredOf(&M::objGameOver), Vec2(0, 200));
  world.input().TapKey(Key::Escape);
  Step();
  EXPECT_FALSE(On(&M::pauseMenu));

  Press("btnRetryGameOver");
  EXPECT_EQ(world.activeSceneName(), "StageA");
  EXPECT_FALSE(menu()->isFinished());
  EXPECT_EQ(Time::timeScale(), 2.0f);
  EXPECT_EQ(progress()->GetRetryCount(), 1);
}

// A run measured on a course of its own: the spawner's cars where the run left them, the
// meander car's overtake request, then the end as the player's car ends it.
struct MeasuredRun {
  const char* name;
  bool won;
  int distance;  // of a 1000 course
  bool overtakes;
  bool aheadAtGoal;
  bool overtakeAfterEnd;  // the request comes only once the run has ended
  int carId;
  // What the player is shown, and what the stage keeps afterwards.
  const char* shareText;
  const char* bestText;
  int stars;
  int bestShare;
  int bestStars;
  // A clear's stars place by place, on the cleared button and lit on the result panel ("+"
  // earned, "-" missed), and the result panel's line on them.
  const char* places = "---";
  const char* starsLine = "";
};

TEST_F(EndScreensTest, ARunEndingBehindAnOpenPanelShowsItsEndScreenInThePanelsPlace) {
  // Nothing of the game ends a paused run; should anything, the end of the run stands as still
  // as the panel held it, and the end screen replaces the panel rather than opening over it.
  enum class Panel { Plain, Tutorial, SkipOffer };
  for (Panel panel : {Panel::Plain, Panel::Tutorial, Panel::SkipOffer}) {
    SCOPED_TRACE(static_cast<int>(panel));
    if (panel == Panel::Tutorial) {
      Open(1, 1);
    } else {
      Open(2, 3);
      Press("btnPause");
      if (panel == Panel::SkipOffer) Press("btnStageSkip");
    }
    auto* score = world.scene()->CreateObject("ScoreManager")->AddComponent<ScoreManager>();
    Step();
    score->StartCoroutine(score->Finished(false));
    for (int frame = 0; frame < 200; ++frame) {
      Step();
      ASSERT_EQ(Time::timeScale(), 0.0f) << "frame " << frame;
    }
    EXPECT_TRUE(On(&M::btnRetryGameOver));
    EXPECT_FALSE(On(&M::pauseMenu));
    EXPECT_FALSE(On(&M::objWatchVideoPopup));
    EXPECT_FALSE(On(&M::bgBlurVideo));
    EXPECT_TRUE(On(&M::bgBlur));
    EXPECT_FALSE(run()->IsHeldBy(RunControl::Holder::PausePanel));
    EXPECT_TRUE(run()->IsHeldBy(RunControl::Holder::EndScreens));
  }
}

TEST_F(EndScreensNoFillTest, TheEndScreensShowWhatTheRunCountedAndTheStageKeepsItsBests) {
  const MeasuredRun runs[] = {
      {"first wreck", false, 250, false, false, false, 0, "25% OF THE WAY", "BEST 25%", 0, 25, 0},
      {"worse wreck", false, 124, true, false, false, 1, "12% OF THE WAY", "BEST 25%", 0, 25, 0},
      {"wreck by the goal", false, 999, true, true, false, 2, "99% OF THE WAY", "NEW BEST!", 0, 99,
       0},
      {"wreck at the start", false, 0, false, false, false, 0, "0% OF THE WAY", "BEST 99%", 0, 99,
       0},
      {"clear, never past it", true, 1000, false, false, false, 0, "", "", 1, 100, 1, "+--",
       "MISSED: OVERTAKE THE MEANDER CAR AND BE FIRST OVER THE LINE"},
      {"clear, passed after the end", true, 1000, false, false, true, 0, "", "", 1, 100, 1, "+--",
       "MISSED: OVERTAKE THE MEANDER CAR AND BE FIRST OVER THE LINE"},
      {"clear, passed but beaten to the goal", true, 1000, true, false, false, 1, "", "", 2, 100, 2,
       "++-", "MISSED: BE FIRST OVER THE LINE"},
      {"clear, first over the line without a pass", true, 1000, false, true, false, 1, "", "", 2,
       100, 2, "+-+", "MISSED: OVERTAKE THE MEANDER CAR"},
      {"clear, passed and ahead at the goal", true, 1000, true, true, false, 2, "", "", 3, 100, 3,
       "+++", "EVERY STAR EARNED!"},
      {"clear, back to one star", true, 1000, false, false, false, 0, "", "", 1, 100, 3, "+--",
       "MISSED: OVERTAKE THE MEANDER CAR AND BE FIRST OVER THE LINE"},
      {"wreck after the clears", false, 500, true, false, false, 1, "50% OF THE WAY", "BEST 100%",
       0, 100, 3},
  };
  for (const MeasuredRun& r : runs) {
    SCOPED_TRACE(r.name);
    Open(2, 3);
    Step();  // the comment files are read at the end of the first frame
    auto* spawn = world.scene()->CreateObject("SpawnPoint")->AddComponent<SpawnPoint>();
    ASSERT_NE(spawn->GetStageData(), nullptr);
    spawn->goalDistance = 1000;
    spawn->myCarId = r.carId;
    spawn->myCar = world.scene()->CreateObject("Player");
    spawn->myCar->transform().SetPosition(Vec3(0, 0, static_cast<float>(r.distance)));
    spawn->meanderCar = world.scene()->CreateObject("Meander");
    spawn->meanderCar->transform().SetPosition(
        Vec3(0, 0, static_cast<float>(r.distance + (r.aheadAtGoal ? -25 : 25))));
    run()->BeginPlay();
    if (r.overtakes) run()->RequestCutIn();
    run()->EndRun(r.won);
    if (r.overtakeAfterEnd) run()->RequestCutIn();
    run()->Freeze(RunControl::Holder::EndScreens);
    menu()->StartCoroutine(menu()->DisplayGameOver(r.won));

    ASSERT_NE(run()->Result(), nullptr);
    EXPECT_EQ(run()->Result()->stars, r.stars);
    EXPECT_EQ(progress()->GetBestShare(2, 3), r.bestShare);
    EXPECT_EQ(progress()->GetBestStars(2, 3), r.bestStars);
    if (!r.won) {
      EXPECT_EQ(TextOf(&M::textShareGameOver), r.shareText);
      EXPECT_EQ(TextOf(&M::textBestGameOver), r.bestText);
      EXPECT_EQ(menu()->imgCarGameOver->GetComponent<Image>()->sprite.name,
                "img_wreck_car_" + std::to_string(r.carId));
      continue;
    }
    // The cleared button shows the stars of this run, not of the best one.
    auto places = [&](auto shown) {
      std::string out;
      for (std::size_t i = 0; i < 3; ++i)
        out += shown(i) ? '+' : '-';
      return out;
    };
    ASSERT_EQ(menu()->clearStars.size(), 3u);
    EXPECT_EQ(places([&](std::size_t i) {
                const std::string& sprite = menu()->clearStars[i]->sprite.name;
                EXPECT_TRUE(sprite == "img_stage_cleared" || sprite == "img_star_missed") << sprite;
                return sprite == "img_stage_cleared";
              }),
              r.places);
    // The earned stars light one by one, each with its ding a step higher; none beyond them.
    Step(16);
    Press("btnClear");
    EXPECT_EQ(TextOf(&M::textMissedStars), r.starsLine);
    EXPECT_TRUE(FitsItsBox(&M::textMissedStars)) << r.starsLine;
    auto lit = [&] {
      int n = 0;
      for (const Handle<GameObject>& star : menu()->resultStars)
        n += star->activeSelf() ? 1 : 0;
      return n;
    };
    const int dingsBefore = sound()->starSE->playCount();
    float lastPitch = 0.0f;
    for (int shown = 0; shown <= 3; ++shown) {
      SCOPED_TRACE(shown);
      EXPECT_EQ(lit(), std::min(shown, r.stars));
      EXPECT_EQ(sound()->starSE->playCount() - dingsBefore, std::min(shown, r.stars));
      if (shown > 0 && shown <= r.stars) {
        EXPECT_GT(sound()->starSE->pitch(), lastPitch);
        lastPitch = sound()->starSE->pitch();
      }
      StepSeconds(menu()->starFillInterval);
    }
    // Each in its own place: a missed star stays an empty socket between the earned ones.
    EXPECT_EQ(places([&](std::size_t i) { return menu()->resultStars[i]->activeSelf(); }),
              r.places);
  }
}

TEST_F(EndScreensTest, ARunEndedWithNothingMeasuredShowsNoDistanceAndNoStars) {
  Open(2, 3);
  EndRun(false);
  EXPECT_EQ(run()->Result(), nullptr);
  EXPECT_EQ(TextOf(&M::textShareGameOver), "");
  EXPECT_EQ(TextOf(&M::textBestGameOver), "");
  EXPECT_EQ(progress()->GetBestShare(2, 3), GameController::kNone);
  Open(2, 3);
  ToResultPanel();
  StepSeconds(2.0);
  for (const Handle<GameObject>& star : menu()->resultStars)
    EXPECT_FALSE(star->activeSelf());
  EXPECT_EQ(sound()->starSE->playCount(), 0);
}

TEST_F(EndScreensTest, GameOverCommentsAreDrawnAtRandomFromTheWholeList) {
  std::set<std::string> seen;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    Random::Seed(seed);
    Open(2, 3);
    EndRun(false);
    std::string text = TextOf(&M::textCommentGameOver);
    EXPECT_TRUE(Contains(GameOverComments(), text)) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), GameOverComments().size());
}

TEST_F(EndScreensTest, WithoutUsableCommentsEveryBalloonGetsItsBuiltInLine) {
  struct Case {
    const char* name;
    const char* file;  // written as both comment files; nullptr: no files at all
  };
  const Case cases[] = {
      {"no comment files", nullptr},
      {"empty lists", R"({"comments": []})"},
      {"blank comments only", R"({"comments": [{"text": "  "}, {"text": ""}, {"other": 1}]})"},
      {"unreadable files", "{broken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directories(dir.File("data"));
    if (c.file) {
      std::ofstream(dir.File("data/comment2.json")) << c.file;
      std::ofstream(dir.File("data/gameovercomment.json")) << c.file;
    }
    Resources::SetContentDir(dir.path());
    progress()->SetClearCountToShowInterstitialAd(0);  // no interstitial over the panel

    Open(2, 3);
    EndRun(false);
    EXPECT_EQ(TextOf(&M::textCommentGameOver), Consts::DEFAULT_GAMEOVER_COMMENT);
    EXPECT_TRUE(On(&M::btnRetryGameOver));

    Open(2, 3);
    ToResultPanel();
    EXPECT_EQ(TextOf(&M::textComment), Consts::DEFAULT_RESULT_COMMENT);
  }
  EXPECT_FALSE(Consts::DEFAULT_GAMEOVER_COMMENT.empty());
  EXPECT_FALSE(Consts::DEFAULT_RESULT_COMMENT.empty());
}

TEST_F(EndScreensTest, AClearedStageSlidesTheClearButtonToItsAnchorInFifteenFixedSteps) {
  for (double dt : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 144.0}) {
    SCOPED_TRACE(dt);
    Open(2, 3);
    EndRun(true);
    EXPECT_TRUE(On(&M::bgBlur));
    EXPECT_TRUE(On(&M::btnClear));
    EXPECT_LT(AnchoredOf(&M::btnClear).x, -1000.0f);  // off screen to the left
    Step(14, dt);
    EXPECT_NE(AnchoredOf(&M::btnClear), Vec2(0.0f));
    Step(1, dt);
    EXPECT_EQ(AnchoredOf(&M::btnClear), Vec2(0.0f));
    // The game-over items are left as they were.
    EXPECT_FALSE(On(&M::btnRetryGameOver));
    EXPECT_FALSE(Sliding(&M::objGameOver));
    EXPECT_LT(AnchoredOf(&M::objGameOver).x, -1000.0f);
    EXPECT_FALSE(On(&M::objReview));
  }
}

TEST_F(EndScreensTest, AnInterstitialIsTriedOnEverySecondClearPress) {
  for (int press = 1; press <= 4; ++press) {
    SCOPED_TRACE(press);
    Open(2, 3);
    ASSERT_TRUE(WaitForInterstitial());
    ToResultPanel();
    EXPECT_TRUE(On(&M::objResult));
    EXPECT_EQ(sdk->fullScreenAd() != nullptr, press % 2 == 0);
    EXPECT_EQ(progress()->GetClearCountToShowInterstitialAd(), press % 2);
    // The result panel covers the button: a second tap cannot count twice.
    Tap("btnClear");
    EXPECT_EQ(progress()->GetClearCountToShowInterstitialAd(), press % 2);
    if (sdk->fullScreenAd()) {
      StepSeconds(2.0);
      Press("btnAdClose");
      Step();
    }
  }
}

TEST_F(EndScreensTest, AnInterstitialClosingOverTheEndScreensLeavesTheGameFrozen) {
  // The second clear press brings the ad over the result panel; over the game-over panel an ad
  // can only be a late one, put up directly here.
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "result panel" : "game-over panel");
    progress()->SetClearCountToShowInterstitialAd(1);
    Open(2, 3);
    ASSERT_TRUE(WaitForInterstitial());
    if (won) {
      ToResultPanel();
    } else {
      EndRun(false);
      ASSERT_TRUE(MyAdManager::GetInstance()->ShowInterstitial());
    }
    ASSERT_NE(sdk->fullScreenAd(), nullptr);
    Step(3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    StepSeconds(2.0);
    Press("btnAdClose");
    Step();
    ASSERT_EQ(sdk->fullScreenAd(), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    StepSeconds(0.5);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(On(won ? &M::objResult : &M::btnRetryGameOver));
  }
}

TEST_F(EndScreensNoFillTest, TheClearCountStartsOverAlsoWhenNoAdWasReady) {
  for (int press = 1; press <= 3; ++press) {
    Open(2, 3);
    ToResultPanel();
    EXPECT_EQ(progress()->GetClearCountToShowInterstitialAd(), press % 2);
    EXPECT_EQ(sdk->fullScreenAd(), nullptr);
    EXPECT_TRUE(On(&M::objResult));
  }
}

TEST_F(EndScreensTest, ResultPanelShowsTheLevelsManAndTheNextButtonAfterAFifthOfASecond) {
  Open(2, 3);
  ToResultPanel();
  EXPECT_TRUE(On(&M::objResult));
  EXPECT_TRUE(MyAdManager::GetInstance()->rectangleView->visible());
  EXPECT_EQ(menu()->imgComment->GetComponent<Image>()->sprite.name, "img_oldman_2");
  EXPECT_TRUE(Contains(ResultComments(2), TextOf(&M::textComment)));
  EXPECT_TRUE(Sliding(&M::objComment));
  StepSeconds(0.25);
  EXPECT_FALSE(On(&M::btnNext));
  StepSeconds(0.1);
  EXPECT_TRUE(On(&M::btnNext));
  EXPECT_FALSE(On(&M::btnRetryOnResult));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_NE(world.scene()->Find("btnAdRectangle"), nullptr);
  Press("btnNext");  // not under the rectangle ad
  EXPECT_EQ(world.activeSceneName(), "StageB");
  EXPECT_EQ(progress()->GetPlayingStage(), 4);
}

TEST_F(EndScreensTest, ALevelWithoutCommentsOrPictureShowsTheDefaults) {
  struct Case {
    int level;
    const char* picture;
  };
  for (Case c : {Case{3, "img_oldman_3"}, Case{4, "img_oldman_1"}, Case{0, "img_oldman_1"}}) {
    SCOPED_TRACE(c.level);
    progress()->SetClearCountToShowInterstitialAd(0);  // no interstitial over the panel
    Open(c.level, 3);
    ToResultPanel();
    EXPECT_EQ(menu()->imgComment->GetComponent<Image>()->sprite.name, c.picture);
    EXPECT_EQ(TextOf(&M::textComment), Consts::DEFAULT_RESULT_COMMENT);
  }
}

TEST_F(EndScreensTest, AResultShownAsLostOffersTheRetryButtonInstead) {
  Open(2, 3);
  EndRun(false);
  menu()->StartCoroutine(menu()->DisplayResult(false));
  StepSeconds(0.35);
  EXPECT_TRUE(On(&M::btnRetryOnResult));
  EXPECT_FALSE(On(&M::btnNext));
  Press("btnRetryOnResult");
  EXPECT_EQ(world.activeSceneName(), "StageA");
  EXPECT_EQ(progress()->GetPlayingStage(), 3);
  EXPECT_EQ(progress()->GetRetryCount(), 1);
}

TEST_F(EndScreensTest, ReviewRequestComesWithTheClearOfEveryStageTenUntilAgreed) {
  struct Case {
    int level, stage;
    bool agreed;
    bool popup;
  };
  const Case cases[] = {{1, 10, false, true}, {2, 10, false, true},  {3, 10, false, true},
                        {1, 9, false, false}, {1, 11, false, false}, {1, 10, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "-" + std::to_string(c.stage) +
                 (c.agreed ? " agreed" : ""));
    SettingsStore::DeleteKey(Consts::KEY_REQUEST_REVIEW_APP);
    if (c.agreed) progress()->SetAlreadyRequestReviewApp();
    Open(c.level, c.stage);
    EndRun(true);
    EXPECT_EQ(On(&M::objReview), c.popup);
    if (c.popup) {
      EXPECT_TRUE(Sliding(&M::objReview));
    }
  }
  // Winning is not enough: a lost stage 10 asks nothing.
  SettingsStore::DeleteKey(Consts::KEY_REQUEST_REVIEW_APP);
  Open(1, 10);
  EndRun(false);
  EXPECT_FALSE(On(&M::objReview));
}

TEST_F(EndScreensTest, AgreeingOpensTheStorePageOnceAndForAll) {
  Open(1, 10);
  EndRun(true);
  Step(20);
  Press("btnReviewApp");
  EXPECT_FALSE(On(&M::objReview));
  EXPECT_TRUE(logs.Contains("open link " + Consts::URL_REVIEW_APP_ANDROID));
  EXPECT_TRUE(progress()->IsRequestReviewApp());
  Press("btnClear");
  EXPECT_TRUE(On(&M::objResult));

  Open(2, 10);
  EndRun(true);
  EXPECT_FALSE(On(&M::objReview));
}

TEST_F(EndScreensTest, ALaterAnswerAsksAgainAtTheNextStageTen) {
  Open(1, 10);
  EndRun(true);
  Step(20);
  Press("btnCancelReviewApp");
  EXPECT_FALSE(On(&M::objReview));
  EXPECT_FALSE(progress()->IsRequestReviewApp());
  EXPECT_FALSE(logs.Contains("open link"));
  Press("btnClear");
  EXPECT_TRUE(On(&M::objResult));

  Open(3, 10);
  EndRun(true);
  EXPECT_TRUE(On(&M::objReview));
}

TEST_F(EndScreensTest, NextStageLoadsTheNextRecordsSceneOrElseTheCurrentOne) {
  struct Case {
    const char* name;
    int level, stage;
    const char* openIn;
    const char* loads;
  };
  const Case cases[] = {
      {"the next record's scene", 1, 3, "StageA", "StageB"},
      {"no record for the next stage", 1, 4, "StageA", "StageA"},
      {"a record naming no scene there is", 1, 6, "StageB", "StageB"},
      {"a record naming no scene at all", 1, 7, "StageA", "StageA"},
      {"two records: the first wins", 1, 8, "StageA", "StageB"},
      {"no level file", 3, 2, "StageB", "StageB"},
      {"stage 15", 2, 15, "StageA", "StageB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    progress()->SetClearCountToShowInterstitialAd(0);  // no interstitial over the panel
    Open(c.level, c.stage, c.openIn);
    Handle<PauseMenu> old = menu();
    ToResultPanel();
    StepSeconds(0.35);
    Press("btnNext");
    EXPECT_FALSE(old);
    EXPECT_EQ(world.activeSceneName(), c.loads);
    EXPECT_EQ(progress()->GetPlayingStage(), c.stage + 1);
    EXPECT_EQ(Time::timeScale(), 2.0f);
    // Going on neither clears this stage nor unlocks the next: only the goal does.
    EXPECT_FALSE(progress()->IsStageCleared(c.level, c.stage));
    EXPECT_FALSE(progress()->IsStageUnlocked(c.level, c.stage + 1));
  }
  EXPECT_TRUE(logs.Contains("no scene named \"NoSuchScene\""));
}

TEST_F(EndScreensTest, NextAfterTheLastStageGoesToTheTitleWithTheLoadingLabel) {
  Open(1, 16, "StageB");
  ToResultPanel();
  StepSeconds(0.35);
  Press("btnNext");
  EXPECT_TRUE(On(&M::exitLoadingText));
  EXPECT_NE(world.scene()->Find("exitLoadingText"), nullptr);  // in front, not under a panel
  EXPECT_EQ(Time::timeScale(), 2.0f);
  ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == scene_names::kTitle; }, 1.0));
  EXPECT_EQ(progress()->GetPlayingStage(), 16);
  EXPECT_FALSE(progress()->NeedShowInterstitialOnTop());
}

TEST_F(EndScreensTest, NextAfterTheCampaignsLastStageShowsTheEndingThenOneTapLeavesForTheTitle) {
  struct Case {
    const char* name;
    bool everyStage;  // every stage cleared, or only the campaign's last
    const char* title;
    const char* stars;
    const char* stages;
  };
  const Case cases[] = {
      // Every stage two stars, but the last three, one stage cleared before stars were kept
      // (counts one, as its button shows) and one of a store that says 7 (counts three).
      {"all clear", true, "ALL CLEAR!", "97 OF 144 STARS", "EVERY STAGE CLEARED"},
      {"the last stage only", false, "THE END!", "3 OF 144 STARS", "1 OF 48 STAGES CLEARED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsStore::DeleteAll();
    if (c.everyStage) {
      for (int level = 1; level <= 3; ++level) {
        for (int stage = 1; stage <= 16; ++stage) {
          progress()->ClearStage(level, stage);
          progress()->KeepBestStars(level, stage, 2);
        }
      }
      SettingsStore::SetInt("key_best_stars_5_in_1", 0);
      SettingsStore::SetInt("key_best_stars_6_in_2", 7);
    }
    progress()->ClearStage(3, 16);
    progress()->KeepBestStars(3, 16, 3);
    Open(3, 16, "StageB");
    ToResultPanel();
    StepSeconds(0.35);
    Press("btnNext");
    // The ending takes the result panel's place, with its ad; the scene stays.
    EXPECT_TRUE(On(&M::objEnding));
    EXPECT_FALSE(On(&M::objResult));
    EXPECT_TRUE(On(&M::bgBlur));
    EXPECT_FALSE(world.sceneLoadPending());
    EXPECT_TRUE(Sliding(&M::objEnding));
    EXPECT_EQ(TextOf(&M::textEndingTitle), c.title);
    EXPECT_EQ(TextOf(&M::textEndingStars), c.stars);
    EXPECT_EQ(TextOf(&M::textEndingStages), c.stages);
    for (int level = 1; level <= 3; ++level) {
      GameObject* man = world.scene()->Find("imgEndingOldman" + std::to_string(level));
      ASSERT_NE(man, nullptr);
      EXPECT_EQ(man->GetComponent<Image>()->sprite.name, "img_oldman_" + std::to_string(level));
    }
    StepSeconds(0.5);
    const int clicks = sound()->btnClickSE->playCount();
    Press("btnEndingToTitle");
    EXPECT_EQ(sound()->btnClickSE->playCount(), clicks + 1);
    EXPECT_TRUE(On(&M::exitLoadingText));
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == scene_names::kTitle; }, 1.0));
    EXPECT_EQ(progress()->GetPlayingLevel(), 3);
    EXPECT_EQ(progress()->GetPlayingStage(), 16);
  }
}

TEST_F(EndScreensTest, NextStageAlsoAppliesTheRetryCountInterstitial) {
  progress()->SetRetryCount(3);
  Open(2, 3);
  ASSERT_TRUE(WaitForInterstitial());
  ToResultPanel();
  StepSeconds(0.35);
  Press("btnNext");
  EXPECT_NE(sdk->fullScreenAd(), nullptr);
  EXPECT_EQ(progress()->GetRetryCount(), 0);
}

class SkipStageTest : public EndScreensTest {
 protected:
  explicit SkipStageTest(AdsMode mode = AdsMode::Fill) : EndScreensTest(mode) {}
  AudioSource* music() { return sound()->desertBGM.get(); }
  void OpenOffer(int level, int stage) {
    Open(level, stage);
    sound()->PlayGamePlayBGM("desert");
    Press("btnPause");
    Press("btnStageSkip");
  }
};

class SkipStageNoFillTest : public SkipStageTest {
 protected:
  SkipStageNoFillTest() : SkipStageTest(AdsMode::NoFill) {}
};

TEST_F(SkipStageTest, TheOfferSlidesInOverThePausePanelAndCancelPutsItBack) {
  OpenOffer(2, 3);
  const Vec3 rest = menu()->startPosOfVideoPopup;
  EXPECT_TRUE(On(&M::bgBlurVideo));
  EXPECT_TRUE(On(&M::objWatchVideoPopup));
  EXPECT_TRUE(Sliding(&M::objWatchVideoPopup));
  EXPECT_EQ(sound()->btnClickSE->playCount(), 2);
  Step(3);  // part way in
  EXPECT_NE(menu()->objWatchVideoPopup->transform().position(), rest);

  Press("btnCancelWatchVideo");
  EXPECT_FALSE(On(&M::bgBlurVideo));
  EXPECT_FALSE(On(&M::objWatchVideoPopup));
  EXPECT_EQ(menu()->objWatchVideoPopup->transform().position(), rest);
  EXPECT_TRUE(On(&M::pauseMenu));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(music()->isPaused());

  // The place it was recorded at is where a slide-in ends.
  Press("btnStageSkip");
  StepSeconds(0.35);
  EXPECT_EQ(menu()->objWatchVideoPopup->transform().position(), rest);
}

TEST_F(SkipStageTest, AWatchedVideoSkipsToTheNextStageAndAfterTheLastToTheTitle) {
  struct Case {
    int level;
    int stage;
    const char* loads;
    int stored;
  };
  // The campaign's last stage skipped is not cleared: no ending, straight to the title.
  for (Case c : {Case{1, 3, "StageB", 4}, Case{1, 16, scene_names::kTitle, 16},
                 Case{3, 16, scene_names::kTitle, 16}}) {
    SCOPED_TRACE(std::to_string(c.level) + "-" + std::to_string(c.stage));
    OpenOffer(c.level, c.stage);
    ASSERT_TRUE(WaitForVideo());
    Press("btnWatchVideo");
    EXPECT_FALSE(On(&M::objWatchVideoPopup));
    EXPECT_FALSE(On(&M::bgBlurVideo));
    Step(3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(music()->isPaused());
    StepSeconds(5.5);
    EXPECT_TRUE(menu()->isRewaredSkipStage);
    Press("btnAdClose");
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == c.loads; }, 1.0));
    EXPECT_EQ(progress()->GetPlayingStage(), c.stored);
    EXPECT_EQ(Time::timeScale(), 2.0f);
    EXPECT_FALSE(progress()->IsStageCleared(c.level, c.stage));
  }
}

TEST_F(SkipStageTest, AVideoClosedEarlyKeepsTheGamePausedUntilThePlayerResumes) {
  for (double watched : {0.0, 1.0}) {
    SCOPED_TRACE(watched);
    OpenOffer(2, 3);
    ASSERT_TRUE(WaitForVideo());
    Handle<PauseMenu> same = menu();
    Press("btnWatchVideo");
    StepSeconds(watched);
    Press("btnAdClose");
    StepSeconds(1.0);
    ASSERT_TRUE(same);
    EXPECT_EQ(world.activeSceneName(), "StageA");
    EXPECT_FALSE(menu()->isRewaredSkipStage);
    EXPECT_TRUE(On(&M::pauseMenu));
    EXPECT_TRUE(On(&M::bgBlur));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(music()->isPaused());
    EXPECT_FALSE(On(&M::textNoVideo));  // there was a video
    EXPECT_EQ(progress()->GetPlayingStage(), 3);

    Press("btnResume");
    EXPECT_FALSE(On(&M::pauseMenu));
    EXPECT_EQ(Time::timeScale(), 2.0f);
    EXPECT_TRUE(music()->isPlaying());
  }
}

TEST_F(SkipStageTest, AVideoClosedEarlyStillLetsThePlayerRetryOrLeave) {
  struct Case {
    const char* button;
    const char* loads;
  };
  for (Case c : {Case{"btnRetry", "StageA"}, Case{"btnHome", scene_names::kTitle}}) {
    SCOPED_TRACE(c.button);
    OpenOffer(2, 3);
    ASSERT_TRUE(WaitForVideo());
    Handle<PauseMenu> old = menu();
    Press("btnWatchVideo");
    StepSeconds(1.0);
    Press("btnAdClose");
    Step();
    Press(c.button);
    EXPECT_EQ(Time::timeScale(), 2.0f);
    ASSERT_TRUE(StepUntilReplaced(old));
    EXPECT_EQ(world.activeSceneName(), c.loads);
    EXPECT_EQ(Time::timeScale(), 2.0f);
    EXPECT_EQ(progress()->GetPlayingStage(), 3);
  }
}

TEST_F(SkipStageNoFillTest, WithoutAVideoThePanelSaysSoAndTheGameStaysPaused) {
  OpenOffer(2, 3);
  Press("btnWatchVideo");
  EXPECT_FALSE(On(&M::objWatchVideoPopup));
  EXPECT_FALSE(On(&M::bgBlurVideo));
  EXPECT_TRUE(On(&M::pauseMenu));
  EXPECT_TRUE(On(&M::bgBlur));
  ASSERT_TRUE(On(&M::textNoVideo));
  EXPECT_TRUE(menu()->textNoVideo->activeInHierarchy());
  EXPECT_EQ(TextOf(&M::textNoVideo), "No video right now \u2014 try again later");
  StepSeconds(1.0);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(music()->isPaused());
  EXPECT_EQ(progress()->GetPlayingStage(), 3);

  // Asking again tells again; resuming takes the message away with the panel.
  Press("btnStageSkip");
  Press("btnWatchVideo");
  EXPECT_TRUE(On(&M::textNoVideo));
  Press("btnResume");
  EXPECT_FALSE(On(&M::textNoVideo));
  EXPECT_EQ(Time::timeScale(), 2.0f);
  EXPECT_TRUE(music()->isPlaying());

  // A fresh pause shows the plain panel, and so does the tutorial, whose button sits there.
  Press("btnPause");
  EXPECT_FALSE(On(&M::textNoVideo));
  Press("btnStageSkip");
  Press("btnWatchVideo");
  ASSERT_TRUE(On(&M::textNoVideo));
  Press("btnTutorial");
  EXPECT_FALSE(On(&M::textNoVideo));
}

TEST_F(SkipStageTest, AVideoThatShowsAfterAFailedTryTakesTheMessageAway) {
  OpenOffer(2, 3);  // asked before the video has loaded
  Press("btnWatchVideo");
  ASSERT_TRUE(On(&M::textNoVideo));
  ASSERT_TRUE(WaitForVideo());
  Press("btnStageSkip");
  Press("btnWatchVideo");
  EXPECT_NE(sdk->fullScreenAd(), nullptr);
  EXPECT_FALSE(On(&M::textNoVideo));
}

}  // namespace
}  // namespace meander::test
