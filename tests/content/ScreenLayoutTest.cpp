// Every screen a player goes through, on every portrait shape the game draws whole (a 9:16 phone's
// browser tab, a notched phone, a tall phone, a tablet, the reference screen, a tall notched
// phone): each control a finger can tap and each text that shows lies inside the safe area, and
// is as large as on the smallest phone (there 44 CSS pixels for a control and 11 for a text: 55
// and 13.75 units of the 450-wide layout). The screens are reached as a player reaches them,
// with fingers on the buttons where they are drawn: the title's pages and panels, the stage
// select, the tutorial, the play screen (its gauge and the joystick's pad too), the pause panel,
// the skip-stage offer and its video, the loading card on the title and kept up in the stage it
// loaded, the cleared button with its stars and the result panel over its ad, the game-over panel
// with what wrecked the car, the ending panel after the campaign's last stage, and the name of a
// trick the meander car plays while the player drives. A control pushed off the screen is missed
// by the check, so each screen names the controls it must show.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/store/SettingsStore.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayer.h"
#include "play/SpawnPoint.h"
#include "state/Tags.h"
#include "support/EmptyCourse.h"
#include "support/TitleTestWorld.h"

namespace meander::test {
namespace {

struct Shape {
  const char* what;
  int width, height;
  ScreenInsets insets;
};

// The notch and home indicator of a phone like the 390 x 844 one, in pixels at 1x.
constexpr ScreenInsets kNotch{47, 0, 34, 0};

const Shape kShapes[] = {
    {"NineBySixteenTab", 360, 640, {}}, {"NotchedPhone", 390, 844, kNotch},
    {"TallPhone", 412, 915, {}},        {"Tablet", 768, 1024, {}},
    {"ReferenceScreen", 450, 975, {}},  {"NineByTwentyTwoNotched", 360, 880, kNotch},
};

// The smallest sizes, in units of the 450-wide layout: 44 and 11 CSS pixels at its 0.8 px a unit
// on a 360 x 640 tab.
constexpr float kLeastControl = 55.0f;
constexpr float kLeastText = 13.75f;
// Rectangles are measured in float pixels.
constexpr float kSlack = 0.5f;

class ScreenLayoutTest : public TitleTest, public testing::WithParamInterface<Shape> {
 protected:
  ScreenLayoutTest() {
    const Shape& s = GetParam();
    world.screen().SetSize(s.width, s.height);
    world.screen().SetSafeAreaInsets(s.insets);
    world.screen().SetDpi(world.screen().layoutDpi());
  }

  std::vector<UiLayer::ScreenElement> Elements() {
    std::vector<UiLayer::ScreenElement> out;
    scene().System<UiLayer>().ListScreenElements(out);
    return out;
  }
  const UiLayer::ScreenElement* Listed(const std::vector<UiLayer::ScreenElement>& all,
                                       const std::string& name) {
    for (const auto& e : all) {
      if (e.object->name() == name) return &e;
    }
    return nullptr;
  }
  bool Shows(const std::string& name) {
    const auto all = Elements();
    return Listed(all, name) != nullptr;
  }

  static bool Inside(const ScreenRect& r, const ScreenRect& area) {
    return r.x >= area.x - kSlack && r.y >= area.y - kSlack &&
           r.x + r.width <= area.x + area.width + kSlack &&
           r.y + r.height <= area.y + area.height + kSlack;
  }
  static std::string Describe(const ScreenRect& r) {
    std::ostringstream out;
    out << r.width << "x" << r.height << " at " << r.x << "," << r.y;
    return out.str();
  }

  /// Every control and text on screen is in the safe area and large enough; `controls` and
  /// `pictures` (by name) must be on screen, and the pictures in the safe area too.
  void ExpectLaidOut(const char* screen, std::initializer_list<const char*> controls,
                     std::initializer_list<const char*> pictures = {}) {
    SCOPED_TRACE(screen);
    const ScreenRect safe = world.screen().safeArea();
    const float s = world.screen().layoutScale();
    const auto all = Elements();
    for (const UiLayer::ScreenElement& e : all) {
      const std::string who = e.object->name() + " " + Describe(e.rect);
      EXPECT_TRUE(Inside(e.rect, safe)) << who << " is outside the safe area " << Describe(safe);
      if (e.kind == UiLayer::ScreenElement::Kind::Control) {
        EXPECT_GE(std::min(e.rect.width, e.rect.height), kLeastControl * s - kSlack)
            << who << " is smaller than a finger";
      } else {
        EXPECT_GE(e.textSize, kLeastText * s - 0.01f) << who << " is written too small";
      }
    }
    for (const char* name : controls) {
      const UiLayer::ScreenElement* e = Listed(all, name);
      EXPECT_TRUE(e && e->kind == UiLayer::ScreenElement::Kind::Control)
          << name << " is not on the screen";
    }
    for (const char* name : pictures) {
      GameObject* o = scene().Find(name);
      ASSERT_NE(o, nullptr) << name;
      Vec3 c[4];
      o->GetComponent<RectTransform>()->GetWorldCorners(c);
      const ScreenRect r{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
      EXPECT_TRUE(Inside(r, safe)) << name << " " << Describe(r) << " is outside the safe area";
    }
  }

  /// The text `name` is on screen at `times` the smallest size a text may have, or larger.
  void ExpectLargeText(const char* name, float times) {
    const auto all = Elements();
    const UiLayer::ScreenElement* e = Listed(all, name);
    ASSERT_TRUE(e && e->kind == UiLayer::ScreenElement::Kind::Text) << name << " is not shown";
    EXPECT_GE(e->textSize, kLeastText * times * world.screen().layoutScale()) << name;
  }
  /// A finger down and up on the middle of the control `name`, where it is drawn.
  void FingerOn(const std::string& name) {
    const auto all = Elements();
    const UiLayer::ScreenElement* e = Listed(all, name);
    ASSERT_TRUE(e) << name << " is not on the screen to tap";
    const Vec2 at(e->rect.x + e->rect.width * 0.5f, e->rect.y + e->rect.height * 0.5f);
    world.input().SetTouches({Touch{7, at, Vec2(0.0f)}});
    Step();
    world.input().SetTouches({});
    Step();
  }
  /// Steps until `name` is on the screen, then `settle` real seconds more (slides, fades).
  void WaitFor(const std::string& name, double seconds = 10.0, double settle = 1.0) {
    ASSERT_TRUE(StepUntil([&] { return Shows(name); }, seconds)) << "no " << name;
    StepSeconds(settle);
  }
  void WaitForScene(const char* name, double seconds = 20.0) {
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == name; }, seconds)) << name;
  }
  /// The title up to the stage page of `level`, as a player goes there.
  void ToTheStagePage(int level = 1) {
    OpenTitle();
    WaitFor("btnCloseHelp");
    FingerOn("btnCloseHelp");
    FingerOn("btnStart");
    const std::string button = "btnLevel" + std::to_string(level);
    WaitFor(button, 10.0, 1.5);
    FingerOn(button);
    WaitFor("btnStage1", 10.0, 1.5);
  }
  /// The stage's loading card, on the title and kept up over the stage's first frames.
  void ExpectTheLoadingCardLaidOut(const char* stage, const char* scene) {
    FingerOn(stage);
    ASSERT_TRUE(StepUntil([&] { return Shows("txtTip"); }, 2.0));
    ExpectLaidOut("loading card", {});
    WaitForScene(scene);
    Step();
    ASSERT_TRUE(Shows("txtTip"));
    ExpectLaidOut("loading card, kept up in the stage", {});
  }
  void ExpectThePadInTheSafeArea() {
    auto* stick = scene().FindFirst<OnScreenJoystick>();
    ASSERT_NE(stick, nullptr);
    const Vec2 c = stick->padCentre();
    const float r = stick->padRadius();
    EXPECT_TRUE(Inside({c.x - r, c.y - r, 2 * r, 2 * r}, world.screen().safeArea()))
        << "the joystick's pad at " << c.x << "," << c.y << " r " << r;
  }
};

TEST_P(ScreenLayoutTest, TheTitlesPagesAndPanelsAndTheStageSelect) {
  OpenTitle();
  // The first start's help over the page, and the banner along the bottom.
  WaitFor("btnAdBanner");
  ExpectLaidOut("title with its help",
                {"btnStart", "btnSound", "btnInfo", "btnTopAds", "btnTwitter", "btnSettings",
                 "btnHelp", "btnCloseHelp", "btnAdBanner"});
  FingerOn("btnCloseHelp");
  FingerOn("btnInfo");
  WaitFor("btnCloseAbout", 5.0, 0.2);
  ExpectLaidOut("about", {"btnCloseAbout", "btnAboutNext"});
  FingerOn("btnAboutNext");
  ExpectLaidOut("about: notices", {"btnCloseAbout", "btnAboutPrevious", "btnAboutNext"});
  FingerOn("btnCloseAbout");
  FingerOn("btnSettings");
  WaitFor("btnCloseSettings", 5.0, 0.2);
  ExpectLaidOut("settings", {"btnCloseSettings", "toggleMusic", "toggleEffect", "dropQuality",
                             "sliderMusicVolume"});
  FingerOn("btnCloseSettings");
  FingerOn("btnTopAds");
  WaitFor("btnCloseOwnProductAds", 5.0, 0.2);
  ExpectLaidOut("more games", {"btnCloseOwnProductAds", "btnWembrelAds", "btnFallowitAds"});
  FingerOn("btnCloseOwnProductAds");
  ExpectLaidOut("title", {"btnStart", "btnSound", "btnInfo", "btnTopAds", "btnTwitter",
                          "btnSettings", "btnHelp", "btnAdBanner"});

  FingerOn("btnStart");
  WaitFor("btnLevel3", 10.0, 1.5);
  ExpectLaidOut("level page",
                {"btnLevel1", "btnLevel2", "btnLevel3", "btnBackOnSelectLevelPage", "btnAdBanner"});
  FingerOn("btnLevel1");
  WaitFor("btnStage16", 10.0, 1.5);
  ExpectLaidOut("stage page", {"btnStage1", "btnStage4", "btnStage13", "btnStage16",
                               "btnBackOnSelectStagePage", "btnAdBanner"});
}

TEST_P(ScreenLayoutTest, AStageFromTheTutorialToTheResultOverItsAd) {
  ToTheStagePage();
  ExpectTheLoadingCardLaidOut("btnStage1", "Desert");
  // Level 1 stage 1 opens on the tutorial.
  WaitFor("btnResume2", 20.0, 1.5);
  ExpectLaidOut("tutorial", {"btnResume2", "btnResume"});
  FingerOn("btnResume2");
  ASSERT_TRUE(StepUntil([&] { return scene().FindWithTag(tags::kPlayer) != nullptr; }, 20.0));
  StepSeconds(1.0);
  ExpectLaidOut("play", {"btnPause"}, {"GaugeBar", "GaugePoint", "GaugeMeanderPoint"});
  ExpectThePadInTheSafeArea();
  FingerOn("btnPause");
  WaitFor("btnHome", 5.0, 1.0);
  ExpectLaidOut("pause", {"btnResume", "btnRetry", "btnStageSkip", "btnTutorial", "btnHome"});
  FingerOn("btnResume");
  // Left alone the car clears level 1 stage 1.
  WaitFor("btnClear", 90.0, 1.0);
  ExpectLaidOut("cleared", {"btnClear"}, {"imgClearStar1", "imgClearStar2", "imgClearStar3"});
  FingerOn("btnClear");
  WaitFor("btnNext", 5.0, 1.0);
  ASSERT_TRUE(StepUntil([&] { return Shows("btnAdRectangle"); }, 5.0));
  ExpectLaidOut("result", {"btnNext", "btnAdRectangle"});
  // The next button is the player's, not the ad's.
  FingerOn("btnNext");
  WaitForScene("Desert");
  EXPECT_EQ(scene().FindFirst<OnScreenJoystick>() != nullptr, true);
}

TEST_P(ScreenLayoutTest, TheSkipStageOfferItsVideoAndTheGameOverPanel) {
  // Stage 7, whose meander car stops dead in front of a car left alone.
  SettingsStore::SetInt("key_is_stage_unlocked_7_in_1", 1);
  ToTheStagePage();
  FingerOn("btnStage7");
  WaitForScene("Desert");
  ASSERT_TRUE(StepUntil([&] { return scene().FindWithTag(tags::kPlayer) != nullptr; }, 20.0));
  FingerOn("btnPause");
  WaitFor("btnStageSkip", 5.0, 1.0);
  FingerOn("btnStageSkip");
  WaitFor("btnWatchVideo", 5.0, 1.0);
  ExpectLaidOut("skip-stage offer", {"btnWatchVideo", "btnCancelWatchVideo"});
  FingerOn("btnWatchVideo");
  WaitFor("btnAdClose", 5.0, 0.5);
  ExpectLaidOut("video", {"btnAdClose", "btnAdInstall"});
  // Closed before its reward: back on the pause panel, the stage still to play.
  FingerOn("btnAdClose");
  WaitFor("btnResume", 5.0, 1.0);
  FingerOn("btnResume");
  // The meander car's stop dead, named in large letters while the player drives.
  WaitFor("TrickNameText", 60.0, 0.3);
  ExpectLaidOut("a trick named", {"btnPause"});
  ExpectLargeText("TrickNameText", 3.0f);
  WaitFor("btnRetryGameOver", 60.0, 1.5);
  ASSERT_TRUE(Shows("textWreckGameOver"));
  ExpectLaidOut("game over", {"btnRetryGameOver"});
}

TEST_P(ScreenLayoutTest, TheEndingAfterTheCampaignsLastStage) {
  SettingsStore::SetInt("key_is_stage_unlocked_16_in_3", 1);
  ToTheStagePage(3);
  WaitFor("btnStage16", 10.0, 0.5);
  FingerOn("btnStage16");
  WaitForScene("Snow");
  // The course emptied and brought near, so that the car left alone clears it.
  auto* spawn = scene().FindFirst<SpawnPoint>();
  ASSERT_NE(spawn, nullptr);
  EmptyTheCourse(world, *spawn);
  spawn->goalDistance = 200;
  WaitFor("btnClear", 60.0, 1.0);
  FingerOn("btnClear");
  WaitFor("btnNext", 5.0, 1.0);
  FingerOn("btnNext");
  WaitFor("btnEndingToTitle", 5.0, 1.0);
  ExpectLaidOut("ending", {"btnEndingToTitle"},
                {"imgEndingOldman1", "imgEndingOldman2", "imgEndingOldman3", "imgEndingStar"});
  FingerOn("btnEndingToTitle");
  WaitForScene("Top");
}

INSTANTIATE_TEST_SUITE_P(EveryShape, ScreenLayoutTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& p) {
                           return std::string(p.param.what);
                         });

}  // namespace
}  // namespace meander::test
