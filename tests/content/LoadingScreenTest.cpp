// The loading screen, on the title while a stage's scene loads and in play while the title
// loads: the level's picture and a tip, the tips short and taken in turn stage by stage.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/LoadingCard.h"
#include "menus/PauseMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/GameController.h"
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
