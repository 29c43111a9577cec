// Stage buttons on the title scene's stage page: their unlocked and cleared marks and the best
// stars, a locked stage that only clicks, the level taken from the picture shown, the scene load
// a second after the tap, and a stage that cannot be started, which gives the page back.

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/resources/Resources.h"
#include "platform/store/SettingsStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/SceneNames.h"
#include "support/TitleTestWorld.h"

namespace meander::test {
namespace {

constexpr double kOnTime = 0.5 / 60.0;

class StageSelectTest : public TitleTest {
 protected:
  StageSelectTest() { UseStandInPlayScenes(); }

  /// Opens the title and goes to the stage page of `level`.
  void OpenStagePage(int level) {
    OpenTitle();
    Tap("btnStart");
    StepSeconds(2.0);
    Tap("btnLevel" + std::to_string(level));
    StepSeconds(3.0);
    ASSERT_TRUE(Shown("selectStagePageParent"));
  }
  /// "U" for the unlocked mark, "C" for the cleared mark, "-" for neither, one per stage.
  std::string Marks() {
    std::string out;
    for (const auto& button : page().objStages) {
      GameObject& marks = button->transform().GetChild(0)->gameObject();
      bool u = false;
      bool c = false;
      for (Transform* child : marks.transform().children()) {
        if (child->gameObject().CompareTag(Consts::TAG_BG_STAGE_UNLOCKED)) {
          u = child->gameObject().activeSelf();
        }
        if (child->gameObject().CompareTag(Consts::TAG_IMG_STAGE_CLEARED)) {
          c = child->gameObject().activeSelf();
        }
      }
      out += u && c ? 'B' : u ? 'U' : c ? 'C' : '-';
    }
    return out;
  }
  /// Per stage, the stars its cleared mark shows earned ("0" to "3"), "-" where it is hidden.
  std::string Stars() {
    std::string out;
    for (const auto& button : page().objStages) {
      GameObject& marks = button->transform().GetChild(0)->gameObject();
      char shown = '-';
      for (Transform* child : marks.transform().children()) {
        GameObject& mark = child->gameObject();
        if (!mark.CompareTag(Consts::TAG_IMG_STAGE_CLEARED) || !mark.activeSelf()) continue;
        int earned = 0;
        for (Transform* star : mark.transform().children())
          earned += star->gameObject().GetComponent<Image>()->sprite.name == "img_stage_cleared";
        shown = static_cast<char>('0' + earned);
      }
      out += shown;
    }
    return out;
  }
  int Clicks() { return Obj("BtnClickSE").GetComponent<AudioSource>()->playCount(); }
  GameController* progress() { return GameController::GetInstance(); }
};

TEST_F(StageSelectTest, AFreshPlayerSeesOnlyStageOneUnlockedAndNothingClearedOnEveryLevel) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    OpenStagePage(level);
    EXPECT_EQ(Marks(), "U---------------");
  }
}

TEST_F(StageSelectTest, MarksShowUnlockedAndClearedIndependentlyForTheLevelShown) {
  // Level 2: stages 1 to 4 cleared and 2 to 5 unlocked, and stage 9 cleared without its unlock.
  for (int stage = 1; stage <= 4; ++stage) {
    progress()->ClearStage(2, stage);
    progress()->UnlockStage(2, stage + 1);
  }
  progress()->ClearStage(2, 9);
  // Another level's progress and a stored 3 (not STATE_ON) change nothing on level 2's page.
  progress()->UnlockStage(1, 12);
  SettingsStore::SetInt(Consts::Format(Consts::KEY_IS_STAGE_UNLOCKED_STAGE_IN_LEVEL, 7, 2), 3);
  OpenStagePage(2);
  EXPECT_EQ(Marks(), "BBBBU---C-------");

  // The page is set each time it is shown: back to the level page and into level 1.
  Tap("btnBackOnSelectStagePage");
  StepSeconds(2.0);
  Tap("btnLevel1");
  StepSeconds(3.0);
  EXPECT_EQ(Marks(), "U----------U----");
}

TEST_F(StageSelectTest, ClearedStagesShowTheirBestStars) {
  const int best[] = {3, 1, 2, 0};  // stage 4 was cleared before stars were kept
  for (int stage = 1; stage <= 4; ++stage) {
    progress()->ClearStage(1, stage);
    progress()->UnlockStage(1, stage + 1);
    if (best[stage - 1] > 0) progress()->KeepBestStars(1, stage, best[stage - 1]);
  }
  // Stars of a stage not cleared (a store written by hand) show nowhere.
  progress()->KeepBestStars(1, 9, 3);
  // Another level's stars stay on its own page.
  progress()->ClearStage(2, 1);
  progress()->KeepBestStars(2, 1, 3);
  OpenStagePage(1);
  EXPECT_EQ(Stars(), "3121------------");
}

TEST_F(StageSelectTest, ALockedStageOnlyClicksEvenWhenMarkedCleared) {
  progress()->ClearStage(1, 3);
  OpenStagePage(1);
  for (const char* button : {"btnStage2", "btnStage3", "btnStage16"}) {
    SCOPED_TRACE(button);
    const int clicks = Clicks();
    Tap(button);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_FALSE(Shown("bgOverlap"));
    StepSeconds(1.5);
    EXPECT_EQ(world.activeSceneName(), scene_names::kTitle);
    EXPECT_FALSE(SettingsStore::HasKey(Consts::KEY_PLAYING_STAGE));
  }
}

TEST_F(StageSelectTest, AnUnlockedStageLoadsItsSceneOneRealSecondAfterTheTapAtAnyTimeScale) {
  struct Case {
    int level;
    int stage;
    float timeScale;
    const char* scene;
  };
  const Case cases[] = {{2, 1, 2.0f, "Jungle"}, {1, 5, 0.0f, "Desert"}, {3, 16, 1.0f, "Snow"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    for (int stage = 2; stage <= c.stage; ++stage)
      progress()->UnlockStage(c.level, stage);
    OpenStagePage(c.level);
    Time::SetTimeScale(c.timeScale);
    // The loading card comes up once the overlay has faded in, half a second before the load.
    double loadingShown = -1.0;
    world.SetRenderHook([&] {
      if (loadingShown < 0 && scene().Find("loading")) loadingShown = Time::realtimeSinceStartup();
    });
    const double tap = TapAndTime("btnStage" + std::to_string(c.stage));
    EXPECT_TRUE(Shown("bgOverlap"));
    const double loaded = TimeWhen([&] { return world.activeSceneName() == c.scene; });
    world.SetRenderHook(nullptr);
    EXPECT_NEAR(loaded - tap, 1.0, kOnTime);
    EXPECT_NEAR(loadingShown - tap, 0.5, kOnTime);
    EXPECT_EQ(progress()->GetPlayingLevel(), c.level);
    EXPECT_EQ(progress()->GetPlayingStage(), c.stage);
    EXPECT_NE(scene().Find("StandIn"), nullptr);
  }
}

TEST_F(StageSelectTest, TheFirstUnlockedStageTappedIsTheOnePlayed) {
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    bool sameFrame;
    int clicks;  // a press that does nothing does not click either
  };
  const Case cases[] = {
      {"two stages in one frame", "btnStage2", "btnStage1", true, 1},
      {"two stages a frame apart", "btnStage2", "btnStage1", false, 1},
      {"one stage twice in one frame", "btnStage2", "btnStage2", true, 1},
      {"a locked stage first leaves nothing", "btnStage3", "btnStage2", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsStore::DeleteAll();
    progress()->UnlockStage(1, 2);
    OpenStagePage(1);
    const int clicks = Clicks();
    world.input().RequestTap(c.first);
    if (!c.sameFrame) Step();
    world.input().RequestTap(c.second);
    Step();
    EXPECT_EQ(Clicks(), clicks + c.clicks);
    StepSeconds(1.1);
    EXPECT_EQ(world.activeSceneName(), "Desert");
    EXPECT_EQ(progress()->GetPlayingLevel(), 1);
    EXPECT_EQ(progress()->GetPlayingStage(), 2);
  }

  // A stage that could not start left nothing: once the page is back, the next tap plays.
  TempDir content;
  std::filesystem::create_directories(content.File("data"));
  std::ofstream(content.File("data/level1.json"))
      << R"({"stages": [{"stage": 2, "goal": 1000, "background": "Desert", "bgm": "desert"}]})";
  Resources::SetContentDir(content.path());
  SettingsStore::DeleteAll();
  progress()->UnlockStage(1, 2);
  OpenStagePage(1);
  Tap("btnStage1");
  ASSERT_GE(TimeWhen([&] { return !Shown("bgOverlap"); }), 0.0);
  Tap("btnStage2");
  StepSeconds(1.1);
  EXPECT_EQ(world.activeSceneName(), "Desert");
  EXPECT_EQ(progress()->GetPlayingStage(), 2);
}

TEST_F(StageSelectTest, APictureThatIsNoLevelsStartsTheStageInLevelOne) {
  progress()->UnlockStage(1, 2);  // stage 2 is open in level 1 only
  OpenStagePage(3);
  Obj("imgCharacter").GetComponent<Image>()->sprite.name = "img_oldman_3";
  Tap("btnStage2");
  StepSeconds(1.1);
  EXPECT_EQ(progress()->GetPlayingLevel(), 1);
  EXPECT_EQ(progress()->GetPlayingStage(), 2);
  EXPECT_EQ(world.activeSceneName(), "Desert");
}

TEST_F(StageSelectTest, AStageThatCannotStartFadesTheOverlayBackOutAndLogsAnError) {
  // Level files of a broken install: level 1 lacks stage 1, level 2 names no scene that exists,
  // level 3 is missing altogether.
  TempDir content;
  std::filesystem::create_directories(content.File("data"));
  std::ofstream(content.File("data/level1.json"))
      << R"({"stages": [{"stage": 2, "goal": 1000, "background": "Desert", "bgm": "desert"}]})";
  std::ofstream(content.File("data/level2.json"))
      << R"({"stages": [{"stage": 1, "goal": 1000, "background": "Nowhere", "bgm": "jungle"}]})";
  Resources::SetContentDir(content.path());
  struct Case {
    int level;
    const char* why;
  };
  const Case cases[] = {{1, "level 1 has no stage 1"},
                        {2, "no scene named \"Nowhere\""},
                        {3, "level 3 has no stage 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OpenStagePage(c.level);
    logs.Clear();
    const double tap = TapAndTime("btnStage1");
    StepSeconds(1.05);
    EXPECT_TRUE(logs.Contains(c.why));
    EXPECT_GE(logs.Count(LogLevel::Error), 1);
    EXPECT_FALSE(Shown("loading"));
    const double gone = TimeWhen([&] { return !Shown("bgOverlap"); });
    EXPECT_NEAR(gone - tap, 1.5, kOnTime);
    EXPECT_EQ(world.activeSceneName(), scene_names::kTitle);
    // The page is usable again.
    Tap("btnBackOnSelectStagePage");
    StepSeconds(1.0);
    EXPECT_TRUE(Shown("selectLevelPageParent"));
  }
}

}  // namespace
}  // namespace meander::test
