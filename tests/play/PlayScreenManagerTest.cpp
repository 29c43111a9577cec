// The play screen's flow: the start sequence, the gauge, the goal, the cut-in, the pause panel
// and a stage without a course record.

#include <filesystem>
#include <fstream>
#include <vector>

#include "CourseFixture.h"
#include "content/audio/GameSoundSetup.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "play/PlayScreenManager.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "support/RunMeander.h"

namespace meander::test {
namespace {

using State = PlayScreenManager::GameState;

class PlayScreenManagerTest : public CourseFixture {
 protected:
  PlayScreenManagerTest() { Time::SetTimeScale(2.0f); }

  /// The play screen over a spawner, with the in-game menu's pause panel (closed) and the
  /// end-of-run manager.
  void Build() {
    BuildSpawner();
    // No meander car: it would ask for cut-ins whenever the tests move the player past it.
    spawn->meanderTrafficCar = Prefab();
    sounds = GameSoundSetup::AddSoundManager(scene());
    score = scene().CreateObject("ScoreManager")->AddComponent<ScoreManager>();
    Canvas* canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
    GameObject* root = &canvas->gameObject();
    ElementSpec corner;
    corner.size = Vec2(0.0f);
    corner.anchor = Vec2(0.0f);
    corner.pivot = Vec2(0.0f);
    m = UiBuilder::CreateElement(scene(), "PlayScreen", root, corner)
            ->gameObject()
            .AddComponent<PlayScreenManager>();
    m->soundManagerObject = &sounds->gameObject();
    m->spawnPointObject = &spawn->gameObject();
    m->cutInSprites = {{"img_oldman_1"}, {"img_oldman_2"}};
    GameObject* gauge = &UiBuilder::CreateElement(scene(), "Gauge", root)->gameObject();
    ElementSpec bar;
    bar.anchoredPosition = Vec2(10.0f, 0.0f);
    bar.size = Vec2(800.0f, 40.0f);
    m->gaugeBgObject = &UiBuilder::CreateImage(scene(), "Bar", gauge, bar)->gameObject();
    ElementSpec point;
    point.size = Vec2(40.0f, 40.0f);
    m->gaugePointObject = &UiBuilder::CreateImage(scene(), "Point", gauge, point)->gameObject();
    ElementSpec icon;
    icon.anchoredPosition = Vec2(-900.0f, 0.0f);
    icon.size = Vec2(500.0f, 500.0f);
    Image* start = UiBuilder::CreateImage(scene(), "StartIcon", root, icon, {1, 1, 1, 1}, "start");
    start->gameObject().SetActive(false);
    m->startIconObject = start;
    ElementSpec banner;
    banner.size = Vec2(1000.0f, 400.0f);
    Image* cutIn = UiBuilder::CreateImage(scene(), "CutIn", root, banner);
    m->cutInObject = &cutIn->gameObject();
    m->cutInIcon = UiBuilder::CreateImage(scene(), "CutInIcon", m->cutInObject.get(), icon,
                                          {1, 1, 1, 1}, "scene_picture");
    m->cutInText =
        UiBuilder::CreateText(scene(), "CutInText", m->cutInObject.get(), icon, "scene text");
    menu = scene().CreateObject("PauseMenu")->AddComponent<PauseMenu>();
    panel = scene().CreateObject("pauseMenu", &menu->gameObject());
    panel->SetActive(false);
  }

  /// Steps until the state is `s`; false when it does not come within `frames`.
  bool StepUntil(State s, int frames = 2000) {
    for (int i = 0; i < frames; ++i) {
      if (m->gameState == s) return true;
      Step();
    }
    return m->gameState == s;
  }
  void StartStage() {
    ASSERT_TRUE(StepUntil(State::STARTED_GAME));
    Step();  // the cars start
  }
  void WriteComments(int level, const std::string& json) {
    std::ofstream(content.File("data/cutincomment" + std::to_string(level) + ".json")) << json;
  }
  float ScreenH() { return static_cast<float>(world.screen().height()); }
  float PixelHeight(GameObject& o) {
    return o.GetComponent<RectTransform>()->height() * o.transform().lossyScale().y;
  }

  Handle<SoundManager> sounds;
  Handle<ScoreManager> score;
  Handle<PlayScreenManager> m;
  Handle<PauseMenu> menu;
  Handle<GameObject> panel;
};

TEST_F(PlayScreenManagerTest, TheStartSequenceSlidesTheIconInHoldsNineGameSecondsAndStarts) {
  struct Case {
    float timeScale;
  };
  for (Case c : {Case{2.0f}, Case{1.0f}}) {
    SCOPED_TRACE(c.timeScale);
    Time::SetTimeScale(c.timeScale);
    WriteStage(1, 3, 2000, 0, "", "");
    Play(1, 3);
    Build();
    Handle<GameObject> icon = &m->startIconObject->gameObject();
    Step();
    EXPECT_EQ(m->gameState, State::SHOW_START_GAME);  // at the end of the first frame
    const double slideStart = Time::time();
    ASSERT_TRUE(StepUntil(State::SHOWING_START_GAME));
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_NEAR(icon->transform().position().x, static_cast<float>(world.screen().width() / 2),
                0.1f);
    EXPECT_NEAR(Time::time() - slideStart, 0.3, 1.0 / 30.0 + 1e-6);
    EXPECT_TRUE(sounds->startGameSE->isPlaying());
    const double holdStart = Time::time();
    const double holdStartReal = Time::realtimeSinceStartup();
    ASSERT_TRUE(StepUntil(State::HIDE_START_GAME));
    // 9.0 seconds of frame time, however many real seconds that is.
    EXPECT_NEAR(Time::time() - holdStart, 9.0, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup() - holdStartReal, 9.0 / c.timeScale, 1.0 / 60.0);
    ASSERT_TRUE(StepUntil(State::START_GAME));
    EXPECT_FALSE(icon);  // gone once it has slid out
    EXPECT_FALSE(spawn->myCar);
    Step();
    EXPECT_EQ(m->gameState, State::STARTED_GAME);
    EXPECT_TRUE(spawn->myCar);
    EXPECT_TRUE(sounds->desertBGM->isPlaying());
    EXPECT_NEAR(m->gaugePointObject->transform().localPosition().x, m->minPosXGaugePoint, 1e-4f);
    for (const auto& o : scene().objects())
      scene().Destroy(o.get());
    Step();
  }
}

TEST_F(PlayScreenManagerTest, TheGaugeFollowsDistanceOverGoalBetweenItsLimits) {
  WriteStage(1, 3, 500, 0, "", "");
  Play(1, 3);
  Build();
  StartStage();
  EXPECT_FLOAT_EQ(m->minPosXGaugePoint, 10.0f - 400.0f + 20.0f);
  EXPECT_FLOAT_EQ(m->maxPosXGaugePoint, 10.0f + 400.0f - 2.25f * 40.0f);
  const float mid = (m->minPosXGaugePoint + m->maxPosXGaugePoint) * 0.5f;
  struct Case {
    float z;
    float x;
  };
  for (Case c : {Case{250.0f, mid}, Case{-100.0f, m->minPosXGaugePoint},
                 Case{0.0f, m->minPosXGaugePoint}, Case{600.0f, m->maxPosXGaugePoint}}) {
    DriveTo(c.z);
    EXPECT_NEAR(m->gaugePointObject->transform().localPosition().x, c.x, 1e-3f) << c.z;
  }
}

TEST_F(PlayScreenManagerTest,
       TheClearIsRecordedOnceOnTheFirstFrameTheRoundedDistanceReachesTheGoal) {
  struct Case {
    int stage;
    bool unlocksNext;
  };
  for (Case c : {Case{15, true}, Case{16, false}, Case{1, true}}) {
    SCOPED_TRACE(c.stage);
    SettingsStore::OpenInMemory();
    TempDir dir;
    ASSERT_TRUE(Trace::Open(dir.File("t.jsonl")));
    WriteStage(2, c.stage, 500, 0, "", "");
    Play(2, c.stage);
    Build();
    StartStage();
    auto* crash = spawn->myCar->GetComponent<FrontCrash>();
    DriveTo(499.4f);
    EXPECT_EQ(m->gameState, State::STARTED_GAME);
    EXPECT_FALSE(GameController::GetInstance()->IsStageCleared(2, c.stage));
    DriveTo(499.5f);  // rounds to 500
    EXPECT_EQ(m->gameState, State::END_GAME);
    EXPECT_TRUE(GameController::GetInstance()->IsStageCleared(2, c.stage));
    EXPECT_EQ(GameController::GetInstance()->IsStageUnlocked(2, c.stage + 1), c.unlocksNext);
    EXPECT_TRUE(crash->isFinishedGame);
    EXPECT_TRUE(menu->isFinished);
    EXPECT_TRUE(sounds->gameClearSE->isPlaying());
    EXPECT_FALSE(sounds->desertBGM->isPlaying());
    for (float z : {510.0f, 800.0f})
      DriveTo(z);
    Trace::Close();
    int clears = 0;
    int unlocks = 0;
    for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
      clears += line.find("key_is_stage_cleared_") != std::string::npos;
      unlocks += line.find("key_is_stage_unlocked_") != std::string::npos;
    }
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(unlocks, c.unlocksNext ? 1 : 0);
    for (const auto& o : scene().objects())
      scene().Destroy(o.get());
    Step();
  }
}

TEST_F(PlayScreenManagerTest, ACutInFreezesTheGameHoldsOneSecondOfFixedStepsAndRestoresTwo) {
  WriteStage(1, 4, 5000, 0, "", "");
  WriteComments(1, R"({"comments": [{"text": "one"}, {"text": "two"}, {"text": "three"}]})");
  Play(1, 4);
  Build();
  StartStage();
  m->ShowCutIn();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(m->gameState, State::SHOW_CUT_IN);
  GameObject& banner = *m->cutInObject;
  // Parked above the top of the screen.
  EXPECT_NEAR(banner.transform().position().y, ScreenH() + PixelHeight(banner), 1e-3f);
  int showing = 0;
  ASSERT_TRUE(StepUntil(State::SHOWING_CUT_IN, 100));
  EXPECT_NEAR(banner.transform().position().y, std::floor(ScreenH() / 2), 0.1f);
  while (m->gameState == State::SHOWING_CUT_IN && showing < 200) {
    Step();
    ++showing;
    EXPECT_EQ(Time::timeScale(), 0.0f);
  }
  // 1.0 / 0.02: one fixed step time a frame, whatever the frame's length.
  EXPECT_EQ(showing, 50);
  ASSERT_TRUE(StepUntil(State::STARTED_GAME, 100));
  EXPECT_EQ(Time::timeScale(), 2.0f);
  EXPECT_NEAR(banner.transform().position().y, -PixelHeight(banner), 0.1f);
  const std::string& shown = m->cutInText->text;
  EXPECT_TRUE(shown == "one" || shown == "two" || shown == "three") << shown;
}

TEST_F(PlayScreenManagerTest, WithoutCommentsTheCutInKeepsItsTextAndStillRestoresTheTimeScale) {
  WriteStage(1, 4, 5000, 0, "", "");
  Play(1, 4);
  Build();
  StartStage();
  m->ShowCutIn();
  ASSERT_TRUE(StepUntil(State::STARTED_GAME, 200));
  EXPECT_EQ(m->cutInText->text, "scene text");
  EXPECT_EQ(Time::timeScale(), 2.0f);
}

TEST_F(PlayScreenManagerTest, ShowCutInOutsideTheStartedStateChangesNothing) {
  WriteStage(1, 4, 300, 0, "", "");
  Play(1, 4);
  Build();
  auto tryCutIn = [&](const char* when) {
    SCOPED_TRACE(when);
    const State before = m->gameState;
    const float scale = Time::timeScale();
    const Vec3 banner = m->cutInObject->transform().position();
    m->ShowCutIn();
    EXPECT_EQ(m->gameState, before);
    EXPECT_EQ(Time::timeScale(), scale);
    EXPECT_EQ(m->cutInObject->transform().position(), banner);
  };
  Step();
  tryCutIn("start sequence");
  StartStage();
  m->ShowCutIn();
  Step(3);
  tryCutIn("another cut-in");
  ASSERT_TRUE(StepUntil(State::STARTED_GAME, 200));
  DriveTo(300.0f);
  ASSERT_EQ(m->gameState, State::END_GAME);
  tryCutIn("after the goal");
}

TEST_F(PlayScreenManagerTest, WhileThePausePanelIsOpenNothingAdvances) {
  WriteStage(1, 4, 5000, 0, "", "");
  Play(1, 4);
  Build();
  Step();
  panel->SetActive(true);
  Step(600);
  EXPECT_EQ(m->gameState, State::SHOW_START_GAME);
  panel->SetActive(false);
  StartStage();
  m->ShowCutIn();
  ASSERT_TRUE(StepUntil(State::SHOWING_CUT_IN, 100));
  panel->SetActive(true);
  Step(200);
  EXPECT_EQ(m->gameState, State::SHOWING_CUT_IN);
  panel->SetActive(false);
  ASSERT_TRUE(StepUntil(State::STARTED_GAME, 200));
}

TEST_F(PlayScreenManagerTest, AStageWithoutACourseRecordStartsWithoutMusicAndIsNeverCleared) {
  WriteStage(1, 2, 500, 0, "", "");
  Play(1, 9);
  Build();
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  StartStage();
  EXPECT_TRUE(spawn->myCar);
  for (const auto& s : {sounds->desertBGM, sounds->jungleBGM, sounds->snowBGM, sounds->topBGM})
    EXPECT_FALSE(s->isPlaying());
  for (float z = 0; z < 3000; z += 100)
    DriveTo(z);
  EXPECT_EQ(m->gameState, State::STARTED_GAME);
  EXPECT_FALSE(GameController::GetInstance()->IsStageCleared(1, 9));
  EXPECT_FALSE(GameController::GetInstance()->IsStageUnlocked(1, 10));
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

TEST_F(PlayScreenManagerTest, TheLevelsCharacterGoesOnTheCutInAndTheStartIcon) {
  struct Case {
    int level;
    const char* picture;
    const char* startPicture;
  };
  for (Case c : {Case{2, "img_oldman_2", "img_oldman_2"}, Case{3, "scene_picture", "start"}}) {
    SCOPED_TRACE(c.level);
    WriteStage(c.level, 1, 500, 0, "", "");
    Play(c.level, 1);
    Build();
    Step();
    EXPECT_EQ(m->cutInIcon->sprite.name, c.picture);
    EXPECT_EQ(m->startIconObject->sprite.name, c.startPicture);
    for (const auto& o : scene().objects())
      scene().Destroy(o.get());
    Step();
  }
}

TEST_F(PlayScreenManagerTest, EveryStateChangeIsTracedByName) {
  TempDir dir;
  ASSERT_TRUE(Trace::Open(dir.File("t.jsonl")));
  WriteStage(1, 5, 300, 0, "", "");
  Play(1, 5);
  Build();
  StartStage();
  m->ShowCutIn();
  ASSERT_TRUE(StepUntil(State::STARTED_GAME, 200));
  DriveTo(300.0f);
  Trace::Close();
  std::vector<std::string> states;
  for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
    if (line.find("\"event\":\"play_state\"") == std::string::npos) continue;
    auto at = line.find("\"state\":\"");
    ASSERT_NE(at, std::string::npos);
    at += 9;
    states.push_back(line.substr(at, line.find('"', at) - at));
  }
  const std::vector<std::string> expected = {
      "SHOW_START_GAME", "SHOWING_START_GAME", "HIDE_START_GAME", "START_GAME",   "STARTED_GAME",
      "SHOW_CUT_IN",     "SHOWING_CUT_IN",     "HIDE_CUT_IN",     "STARTED_GAME", "END_GAME"};
  EXPECT_EQ(states, expected);
}

}  // namespace
}  // namespace meander::test
