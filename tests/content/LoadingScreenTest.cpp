// The loading screen, on the title while a stage's scene loads and in play while the title
// loads: the level's picture and a tip, the tips short and taken in turn stage by stage, and up
// long enough to be read, the scene it loaded keeping it up for the rest of that time.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/LoadingCard.h"
#include "menus/PauseMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/GameController.h"
#include "state/SceneNames.h"
#include "support/MenuTestWorld.h"
#include "support/TitleTestWorld.h"

namespace meander::test {
namespace {

// What the loading card showed: its picture and its tip, with both shown.
struct Seen {
  std::string picture;
  std::string tip;
};

Seen SeenOn(Scene& scene) {
  GameObject* picture = scene.Find("imgLoadingLevel");
  GameObject* tip = scene.Find("txtTip");
  if (!picture || !tip) return {};
  return {picture->GetComponent<Image>()->sprite.name, tip->GetComponent<Text>()->text};
}

/// Whether a player sees the card in this frame: shown, and not faded under its cover.
bool CardInSight(Scene& scene) {
  GameObject* tip = scene.Find("txtTip");
  if (!tip) return false;
  for (Transform* t = &tip->transform(); t; t = t->parent()) {
    if (auto* group = t->gameObject().GetComponent<CanvasGroup>(); group && group->alpha < 0.999f)
      return false;
  }
  return true;
}

/// The card as it is seen frame by frame across a scene load: from the first frame it is in
/// sight to the first frame it is not, and what it showed meanwhile.
struct CardWatch {
  double from = -1.0;
  double to = -1.0;
  std::set<std::string> tips;
  std::set<std::string> pictures;
  std::set<std::string> scenes;

  void Look(World& world) {
    Scene& scene = *world.scene();
    const double now = Time::realtimeSinceStartup();
    if (CardInSight(scene)) {
      if (to >= 0.0) return;  // a second showing would be another card
      if (from < 0.0) from = now;
      const Seen seen = SeenOn(scene);
      tips.insert(seen.tip);
      pictures.insert(seen.picture);
      scenes.insert(world.activeSceneName());
    } else if (from >= 0.0 && to < 0.0) {
      to = now;
    }
  }
  double seconds() const { return to - from; }
};

class TitleLoadingTest : public TitleTest {};

TEST_F(TitleLoadingTest, AStagesSceneLoadsBehindItsLevelsPictureAndATip) {
  UseStandInPlayScenes();
  struct Case {
    int level;
    int stage;
  };
  const Case cases[] = {{2, 1}, {3, 1}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    OpenTitle();
    Tap("btnStart");
    StepSeconds(2.0);
    Tap("btnLevel" + std::to_string(c.level));
    StepSeconds(3.0);
    // The card comes up in the frame of the load, which replaces the title at its end.
    Seen seen;
    world.SetRenderHook([&] {
      if (seen.picture.empty()) seen = SeenOn(scene());
    });
    Tap("btnStage" + std::to_string(c.stage));
    StepSeconds(2.0);
    world.SetRenderHook(nullptr);
    EXPECT_NE(scene().Find("StandIn"), nullptr);
    EXPECT_EQ(seen.picture, "img_level_" + std::to_string(c.level));
    EXPECT_FALSE(seen.tip.empty());
    EXPECT_EQ(std::set<std::string_view>(LoadingCard::kTips.begin(), LoadingCard::kTips.end())
                  .count(seen.tip),
              1u)
        << seen.tip;
  }
}

TEST_F(TitleLoadingTest, TheCardStaysUpUntilItCanBeReadWhetherTheStageLoadsQuickOrSlow) {
  struct Case {
    const char* name;
    double loadFrame;  // real seconds of the frame after the load, the new scene's first
    bool keptInPlay;   // the play scene puts its own card up for the rest of the time
  };
  const Case cases[] = {{"a load of a frame", kDt, true}, {"a slow load", 0.6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenTitle();
    Tap("btnStart");
    StepSeconds(2.0);
    Tap("btnLevel2");
    StepSeconds(3.0);
    CardWatch watch;
    world.SetRenderHook([&] { watch.Look(world); });
    Tap("btnStage1");
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == scene_names::kJungle; }, 2.0));
    world.Step(c.loadFrame);
    StepSeconds(2.0);
    world.SetRenderHook(nullptr);
    ASSERT_GE(watch.to, 0.0) << "the card never went";
    EXPECT_GE(watch.seconds(), LoadingCard::kLeastSeconds - 1e-9);
    // Not much longer either: the stage's start sequence plays on under it.
    EXPECT_LE(watch.seconds(), std::max(LoadingCard::kLeastSeconds, 0.5 + c.loadFrame) + kDt);
    EXPECT_EQ(watch.scenes.count(scene_names::kJungle), c.keptInPlay ? 1u : 0u);
    // One card throughout: the level's picture and the tip of the stage being loaded.
    EXPECT_EQ(watch.pictures, std::set<std::string>{"img_level_2"});
    EXPECT_EQ(watch.tips, std::set<std::string>{std::string(LoadingCard::TipFor(2, 1))});
  }
}

TEST_F(TitleLoadingTest, LeavingAStageForTheTitleKeepsTheCardUpUntilItCanBeRead) {
  GameController::GetInstance()->SetPlayingLevel(3);
  GameController::GetInstance()->SetPlayingStage(5);
  ASSERT_TRUE(world.LoadSceneNow(scene_names::kSnow));
  StepSeconds(1.0);
  CardWatch watch;
  world.SetRenderHook([&] { watch.Look(world); });
  Tap("btnPause");
  StepSeconds(0.5);
  Tap("btnHome");
  ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == scene_names::kTitle; }, 2.0));
  StepSeconds(2.0);
  world.SetRenderHook(nullptr);
  ASSERT_GE(watch.to, 0.0) << "the card never went";
  EXPECT_GE(watch.seconds(), LoadingCard::kLeastSeconds - 1e-9);
  EXPECT_LE(watch.seconds(), LoadingCard::kLeastSeconds + kDt);
  // The title keeps it, then its overlay fades off the page and leaves it to the player.
  EXPECT_EQ(watch.scenes.count(scene_names::kTitle), 1u);
  EXPECT_EQ(watch.pictures, std::set<std::string>{"img_level_3"});
  EXPECT_EQ(watch.tips, std::set<std::string>{std::string(LoadingCard::TipFor(3, 5))});
  EXPECT_FALSE(Shown("bgOverlap"));
  EXPECT_FALSE(Shown("loading"));
}

TEST_F(TitleLoadingTest, AStartWithoutACardUpBeforeItShowsNone) {
  // Opened straight on a stage, or on the title: nothing was loading, nothing is kept.
  for (const char* name : {scene_names::kDesert, scene_names::kTitle}) {
    SCOPED_TRACE(name);
    GameController::GetInstance()->SetPlayingLevel(1);
    GameController::GetInstance()->SetPlayingStage(3);
    bool seen = false;
    world.SetRenderHook([&] { seen = seen || CardInSight(scene()); });
    ASSERT_TRUE(world.LoadSceneNow(name));
    StepSeconds(1.0);
    world.SetRenderHook(nullptr);
    EXPECT_FALSE(seen);
  }
}

class PlayLoadingTest : public MenuWorldTest {};

TEST_F(PlayLoadingTest, LeavingForTheTitleShowsThePlayedLevelsPictureAndItsStagesTip) {
  struct Case {
    int level;
    int stage;
  };
  for (const Case& c : {Case{2, 3}, Case{3, 16}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Open(c.level, c.stage);
    Step();
    menu()->OnClickPause();
    menu()->Exit();
    ASSERT_TRUE(menu()->exitLoadingText->activeInHierarchy());
    const Seen seen = SeenOn(*world.scene());
    EXPECT_EQ(seen.picture, "img_level_" + std::to_string(c.level));
    EXPECT_EQ(seen.tip, LoadingCard::TipFor(c.level, c.stage));
  }
}

TEST(LoadingTipsTest, TipsAreShortAndComeInTurnStageByStage) {
  std::set<std::string_view> inTurn;
  for (int stage = 1; stage <= static_cast<int>(LoadingCard::kTips.size()); ++stage)
    inTurn.insert(LoadingCard::TipFor(1, stage));
  EXPECT_EQ(inTurn.size(), LoadingCard::kTips.size());
  // A level goes on where the last left off, and a store with no stage yet still has a tip.
  EXPECT_NE(LoadingCard::TipFor(2, 1), LoadingCard::TipFor(1, 16));
  EXPECT_FALSE(LoadingCard::TipFor(0, 0).empty());
  for (std::string_view tip : LoadingCard::kTips) {
    EXPECT_FALSE(tip.empty());
    EXPECT_LE(tip.size(), 70u) << tip;
  }
}

}  // namespace
}  // namespace meander::test
