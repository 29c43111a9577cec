// The play screen's flow: the start sequence, the gauge, the goal, the cut-in and its comment,
// the pause panel and a stage without a course record.

#include <algorithm>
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
#include "play/StageRun.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/SceneNames.h"
#include "support/RunMeander.h"

namespace meander::test {
namespace {

using State = PlayScreenManager::GameState;

// Assembles a play screen by hand over the course fixture's spawner and drives it frame by frame.
// A test writes a level file, picks the stage with Play, calls Build and then steps until the
// wanted state, in that order, because the course is read once the objects start running.
// StartStage skips the start sequence, after which DriveTo places the car. Results are read from
// the play screen's public fields, the sounds' play counts and the trace. Tests that loop over
// cases tear the scene down with DestroyAll before building again.
class PlayScreenManagerTest : public CourseFixture {
 protected:
  // Play speed 2 makes one real second two seconds of frame time, so a 1/60 frame advances the
  // game by 1/30. Times in these tests are frame time unless they come from realtimeSinceStartup.
  PlayScreenManagerTest() { Time::SetTimeScale(2.0f); }

  /// The play screen over a spawner, with the in-game menu's pause panel (closed) and the
  /// end-of-run manager.
  void Build() {
    BuildSpawner();
    // No meander car: it would ask for cut-ins whenever the tests move the player past it.
    spawn->meanderTrafficCar = Prefab();
    sounds = GameSoundSetup::AddSoundManager(scene());
    scene().CreateObject("StageRun")->AddComponent<StageRun>();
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
    // Picked by level, counting from 1: level 2 gets the second picture. Level 3 has no entry,
    // which the character test uses for its fallback case.
    m->cutInSprites = {{"img_oldman_1"}, {"img_oldman_2"}};
    GameObject* gauge = &UiBuilder::CreateElement(scene(), "Gauge", root)->gameObject();
    ElementSpec bar;
    // Off-centre on purpose, so the gauge limits must include the bar's own position as well as
    // its width.
    bar.anchoredPosition = Vec2(10.0f, 0.0f);
    bar.size = Vec2(800.0f, 40.0f);
    m->gaugeBgObject = &UiBuilder::CreateImage(scene(), "Bar", gauge, bar)->gameObject();
    ElementSpec point;
    point.size = Vec2(40.0f, 40.0f);
    m->gaugePointObject = &UiBuilder::CreateImage(scene(), "Point", gauge, point)->gameObject();
    ElementSpec icon;
    // Half of 500 right of -900 is -650, beyond the left edge of a 1080 wide canvas at -540, so
    // the start icon begins out of sight.
    icon.anchoredPosition = Vec2(-900.0f, 0.0f);
    icon.size = Vec2(500.0f, 500.0f);
    Image* start = UiBuilder::CreateImage(scene(), "StartIcon", root, icon, {1, 1, 1, 1}, "start");
    // Begins inactive, so the test can tell that the start sequence switches it on.
    start->gameObject().SetActive(false);
    m->startIconObject = start;
    RectTransform* countdown = UiBuilder::CreateElement(scene(), "Countdown", root);
    m->countdownObject = &countdown->gameObject();
    m->countdownText =
        UiBuilder::CreateText(scene(), "CountdownText", m->countdownObject.get(), icon, "");
    m->countdownShadowText =
        UiBuilder::CreateText(scene(), "CountdownShadow", m->countdownObject.get(), icon, "");
    m->trickObject = &UiBuilder::CreateElement(scene(), "Trick", root)->gameObject();
    m->trickText = UiBuilder::CreateText(scene(), "TrickText", m->trickObject.get(), icon, "");
    m->trickShadowText =
        UiBuilder::CreateText(scene(), "TrickShadow", m->trickObject.get(), icon, "");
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

  /// Steps frames of `dt` until the state is `s`; false when it does not come within `frames`.
  bool StepUntil(State s, int frames = 2000, double dt = kDt) {
    // The state is checked before each frame, so nothing is stepped when it is already there, and
    // once more after the last frame.
    for (int i = 0; i < frames; ++i) {
      if (m->gameState == s) return true;
      Step(1, dt);
    }
    return m->gameState == s;
  }
  void DestroyAll() {
    // Destroyed objects can stay in the list for a while, which is why CountNamed skips them. The
    // frame afterwards completes the removal, so the next case does not find leftovers of this
    // one.
    for (const auto& o : scene().objects())
      scene().Destroy(o.get());
    Step();
  }
  void StartStage() {
    // A failed assertion leaves just this helper; the calling test carries on.
    ASSERT_TRUE(StepUntil(State::STARTED_GAME));
    Step();  // the cars start
  }
  /// The countdown as a player sees it.
  std::string SeenCount() {
    // Every reading also checks that the shadow matches and that the countdown object is active,
    // so an empty count means blank text, not a hidden object.
    EXPECT_TRUE(m->countdownObject->activeInHierarchy());
    EXPECT_EQ(m->countdownShadowText->text, m->countdownText->text);
    return m->countdownText->text;
  }
  int Beeps() { return sounds->countdownSE->playCount(); }
  int GoBeeps() { return sounds->countdownGoSE->playCount(); }
  void WriteComments(int level, const std::string& json) {
    std::ofstream(content.File("data/cutincomment" + std::to_string(level) + ".json")) << json;
  }
  float ScreenH() { return static_cast<float>(world.screen().height()); }
  float PixelHeight(GameObject& o) {
    // The rectangle's height is in canvas units; the transform's accumulated scale, which includes
    // the canvas scale, turns it into pixels.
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
  // Both speeds must give the same lengths in frame time; just the real time differs, 4.5 seconds
  // against 9 for the hold.
  for (Case c : {Case{2.0f}, Case{1.0f}}) {
    SCOPED_TRACE(c.timeScale);
    Time::SetTimeScale(c.timeScale);
    WriteStage(1, 3, 2000, 0, "", "");
    Play(1, 3);
    Build();
    // Held as a handle because the icon is destroyed at the end of the sequence and the handle
    // then tests false.
    Handle<GameObject> icon = &m->startIconObject->gameObject();
    Step();
    EXPECT_EQ(m->gameState, State::SHOW_START_GAME);  // at the end of the first frame
    const double slideStart = Time::time();
    ASSERT_TRUE(StepUntil(State::SHOWING_START_GAME));
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_NEAR(icon->transform().position().x, static_cast<float>(world.screen().width() / 2),
                0.1f);
    // The slide ends on a frame boundary, so it may overrun by one frame, which is 1/30 at play
    // speed 2.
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
    // The car must not exist yet in START_GAME; it comes in the next frame together with
    // STARTED_GAME.
    EXPECT_FALSE(spawn->myCar);
    Step();
    EXPECT_EQ(m->gameState, State::STARTED_GAME);
    EXPECT_TRUE(spawn->myCar);
    EXPECT_TRUE(sounds->desertBGM->isPlaying());
    EXPECT_NEAR(m->gaugePointObject->transform().localPosition().x, m->minPosXGaugePoint, 1e-4f);
    DestroyAll();
  }
}

// At play speed 2 a count lasts two seconds of frame time, one real second. The hold is 9, so the
// counts fall at 3, 5 and 7, and GO! at 9.
TEST_F(PlayScreenManagerTest, TheHoldsLastSecondsCountDownThreeTwoOneGoWithABeepEach) {
  WriteStage(1, 3, 2000, 0, "", "");
  Play(1, 3);
  Build();
  ASSERT_TRUE(StepUntil(State::SHOWING_START_GAME));
  EXPECT_EQ(SeenCount(), "");
  const double holdStart = Time::time();
  struct Change {
    double at;  // frame time into the hold
    std::string seen;
    int beeps;
    int goBeeps;
  };
  std::vector<Change> changes;
  std::string last;
  // Samples the text once a frame and keeps only the changes. The limit of 20 seconds ends the
  // loop if a count never comes, and the size check below then fails.
  while (changes.size() < 5 && Time::time() - holdStart < 20.0) {
    Step();
    if (SeenCount() == last) continue;
    last = SeenCount();
    // The play counts are taken in the same frame as the text, so a beep that came a frame late
    // would show up as a wrong number.
    changes.push_back({Time::time() - holdStart, last, Beeps(), GoBeeps()});
  }
  // A second of the play speed apart, GO! as the hold ends, gone two seconds later; the cars
  // come between.
  const std::vector<Change> expected = {
      {3.0, "3", 1, 0}, {5.0, "2", 2, 0}, {7.0, "1", 3, 0}, {9.0, "GO!", 3, 1}, {11.0, "", 3, 1}};
  ASSERT_EQ(changes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].seen);
    EXPECT_EQ(changes[i].seen, expected[i].seen);
    // A frame is about 0.033 seconds long, so this tolerance means the exact frame.
    EXPECT_NEAR(changes[i].at, expected[i].at, 1e-3);
    EXPECT_EQ(changes[i].beeps, expected[i].beeps);
    EXPECT_EQ(changes[i].goBeeps, expected[i].goBeeps);
  }
  EXPECT_EQ(m->gameState, State::STARTED_GAME);
  // Ten more seconds of frame time: the count must not start over once the stage runs.
  Step(300);
  EXPECT_EQ(SeenCount(), "");
  EXPECT_EQ(Beeps(), 3);
  EXPECT_EQ(GoBeeps(), 1);
}

// Opening the panel here does not stop the clock: Time::time() keeps running, so the count has to
// leave the paused time out by itself.
TEST_F(PlayScreenManagerTest, PausingHoldsTheCountAndItsBeeps) {
  WriteStage(1, 3, 2000, 0, "", "");
  Play(1, 3);
  Build();
  ASSERT_TRUE(StepUntil(State::SHOWING_START_GAME));
  const double holdStart = Time::time();
  while (SeenCount() != "2")
    Step();
  const double twoAt = Time::time() - holdStart;
  panel->SetActive(true);
  const double pausedAt = Time::time();
  // 600 frames are 20 seconds of frame time, longer than the whole hold, so a count that ran on
  // would be long finished.
  Step(600);
  EXPECT_EQ(SeenCount(), "2");
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(m->gameState, State::SHOWING_START_GAME);
  panel->SetActive(false);
  const double paused = Time::time() - pausedAt;
  while (SeenCount() == "2")
    Step();
  // The next count comes a count's length of unpaused time after the last.
  EXPECT_EQ(SeenCount(), "1");
  // Example: "2" comes at 5 and "1" at 7 seconds of unpaused time; taking off the pause and the
  // first 5 must leave 2.
  EXPECT_NEAR(Time::time() - holdStart - paused - twoAt, 2.0, 1e-3);
  EXPECT_EQ(Beeps(), 3);
  // GO! too stays while paused, then goes its two seconds after it came.
  ASSERT_TRUE(StepUntil(State::STARTED_GAME));
  ASSERT_EQ(SeenCount(), "GO!");
  panel->SetActive(true);
  // Ten seconds of frame time, five times as long as GO! would stay without the pause.
  Step(300);
  EXPECT_EQ(SeenCount(), "GO!");
  panel->SetActive(false);
  StepSeconds(1.0);  // two seconds of frame time
  EXPECT_EQ(SeenCount(), "");
  EXPECT_EQ(GoBeeps(), 1);
}

TEST_F(PlayScreenManagerTest, TheCarsWaitAtTheStartLineAndTheRealOnesComeAtTheirPoses) {
  WriteStage(1, 3, 2000, 0, "", "");
  Play(1, 3);
  Build();
  // Build took the meander car out; it is put back, and the spawn point moved, before the first
  // frame so that the start line is laid out with both.
  spawn->meanderTrafficCar = world.LoadTemplate("TestMeander");
  spawn->gameObject().transform().SetPosition(Vec3(0.5f, 0.0f, 4.0f));
  Step();
  ASSERT_TRUE(spawn->myCarStandIn);
  ASSERT_TRUE(spawn->meanderCarStandIn);
  const Vec3 playerAt = spawn->myCarStandIn->transform().position();
  const Vec3 meanderAt = spawn->meanderCarStandIn->transform().position();
  EXPECT_EQ(playerAt, Vec3(0.5f, 0.0f, 4.0f));
  // The meander car waits 30 ahead of the player's: 4 + 30 = 34, at the same x.
  EXPECT_EQ(meanderAt, Vec3(0.5f, 0.0f, 34.0f));
  // Through the whole sequence there is one copy of each car and no real player's car, so neither
  // is made twice when the state changes.
  for (State s : {State::SHOWING_START_GAME, State::HIDE_START_GAME, State::START_GAME}) {
    ASSERT_TRUE(StepUntil(s));
    SCOPED_TRACE(PlayScreenManager::StateName(s));
    EXPECT_EQ(CountNamed("PlayerCarAtStart"), 1);
    EXPECT_EQ(CountNamed("MeanderCarAtStart"), 1);
    EXPECT_FALSE(spawn->myCar);
  }
  Step();
  ASSERT_EQ(m->gameState, State::STARTED_GAME);
  ASSERT_TRUE(spawn->myCar);
  ASSERT_TRUE(spawn->meanderCar);
  // In the frame the cars come the copies go, and none is left behind.
  EXPECT_FALSE(spawn->myCarStandIn);
  EXPECT_FALSE(spawn->meanderCarStandIn);
  EXPECT_EQ(CountNamed("PlayerCarAtStart") + CountNamed("MeanderCarAtStart"), 0);
  EXPECT_EQ(spawn->myCar->transform().position(), playerAt);
  EXPECT_EQ(spawn->meanderCar->transform().position(), meanderAt);
  EXPECT_EQ(spawn->myCar->transform().rotation(), math::Identity());
  EXPECT_EQ(spawn->meanderCar->transform().rotation(), math::Identity());
}

TEST_F(PlayScreenManagerTest, TheGaugeFollowsDistanceOverGoalBetweenItsLimits) {
  WriteStage(1, 3, 500, 0, "", "");
  Play(1, 3);
  Build();
  StartStage();
  // With the bar at 10 and 800 wide, and the point 40 wide, the lower limit is -370: the bar's
  // left end plus half a point. The upper limit is 320, the right end less 2.25 points, so the
  // middle is -25.
  EXPECT_FLOAT_EQ(m->minPosXGaugePoint, 10.0f - 400.0f + 20.0f);
  EXPECT_FLOAT_EQ(m->maxPosXGaugePoint, 10.0f + 400.0f - 2.25f * 40.0f);
  const float mid = (m->minPosXGaugePoint + m->maxPosXGaugePoint) * 0.5f;
  struct Case {
    float z;
    float x;
  };
  // 250 of 500 is halfway; a place behind the start or past the goal is held at the limit. 600
  // comes last because reaching the goal ends the run.
  for (Case c : {Case{250.0f, mid}, Case{-100.0f, m->minPosXGaugePoint},
                 Case{0.0f, m->minPosXGaugePoint}, Case{600.0f, m->maxPosXGaugePoint}}) {
    DriveTo(c.z);
    EXPECT_NEAR(m->gaugePointObject->transform().localPosition().x, c.x, 1e-3f) << c.z;
  }
}

TEST_F(PlayScreenManagerTest, TheGaugeStaysWhereTheCarWasWrecked) {
  WriteStage(1, 3, 500, 0, "", "");
  Play(1, 3);
  Build();
  StartStage();
  DriveTo(250.0f);
  const float reached = m->gaugePointObject->transform().localPosition().x;
  // Makes sure the point has left the start; otherwise a gauge that fell back to its lower limit
  // would pass unnoticed.
  ASSERT_GT(reached, m->minPosXGaugePoint + 1.0f);
  // As a wreck ends it: the run is lost and the car is gone.
  spawn->myCar->GetComponent<FrontCrash>()->FinishGame(false);
  scene().Destroy(spawn->myCar.get());
  // The play screen has to get through frames without a car and neither move the point nor leave
  // STARTED_GAME.
  Step(5);
  ASSERT_FALSE(spawn->myCar);
  EXPECT_EQ(m->gameState, State::STARTED_GAME);
  EXPECT_NEAR(m->gaugePointObject->transform().localPosition().x, reached, 1e-3f);
}

TEST_F(PlayScreenManagerTest, TheMeanderCarsMarkerShowsItsOwnPlaceOnTheGaugeWhileItIsThere) {
  WriteStage(1, 3, 500, 0, "", "");
  Play(1, 3);
  Build();
  // Above the bar, a sibling of the player's point.
  ElementSpec marker;
  // The height of 50 is checked later: following the course may change the marker's x and nothing
  // else.
  marker.anchoredPosition = Vec2(0.0f, 50.0f);
  marker.size = Vec2(32.0f, 32.0f);
  m->gaugeMeanderObject =
      &UiBuilder::CreateImage(scene(), "MeanderPoint", scene().Find("Gauge"), marker)->gameObject();
  StartStage();
  // This course has no meander car: no marker.
  EXPECT_FALSE(m->gaugeMeanderObject->activeSelf());
  // A plain object stands in for the meander car, as Build removed its template; the gauge needs
  // just its position.
  spawn->meanderCar = scene().CreateObject("MeanderCar");
  const float mid = (m->minPosXGaugePoint + m->maxPosXGaugePoint) * 0.5f;
  struct Case {
    float player;
    float meander;
    float x;  // the marker's
  };
  // Its own place, whoever leads; within the same limits as the player's point.
  for (Case c :
       {Case{200.0f, 250.0f, mid}, Case{300.0f, 250.0f, mid},
        Case{100.0f, -40.0f, m->minPosXGaugePoint}, Case{499.0f, 700.0f, m->maxPosXGaugePoint}}) {
    SCOPED_TRACE(c.meander);
    spawn->meanderCar->transform().SetPosition(Vec3(0.0f, 0.0f, c.meander));
    DriveTo(c.player);
    EXPECT_TRUE(m->gaugeMeanderObject->activeSelf());
    EXPECT_NEAR(m->gaugeMeanderObject->transform().localPosition().x, c.x, 1e-3f);
    EXPECT_NEAR(m->gaugeMeanderObject->transform().localPosition().y, 50.0f, 1e-3f);
    EXPECT_NEAR(
        m->gaugePointObject->transform().localPosition().x,
        m->minPosXGaugePoint + (m->maxPosXGaugePoint - m->minPosXGaugePoint) * c.player / 500.0f,
        1e-3f);
  }
  // Gone (wrecked, cleaned up behind): so is its marker; back, so is the marker.
  scene().Destroy(spawn->meanderCar.get());
  DriveTo(320.0f);
  EXPECT_FALSE(m->gaugeMeanderObject->activeSelf());
  spawn->meanderCar = scene().CreateObject("MeanderCar");
  spawn->meanderCar->transform().SetPosition(Vec3(0.0f, 0.0f, 250.0f));
  DriveTo(330.0f);
  EXPECT_TRUE(m->gaugeMeanderObject->activeSelf());
  EXPECT_NEAR(m->gaugeMeanderObject->transform().localPosition().x, mid, 1e-3f);
  // The player wrecked: both stay where the run ended.
  spawn->myCar->GetComponent<FrontCrash>()->FinishGame(false);
  scene().Destroy(spawn->myCar.get());
  // The meander car drives on to 400, which would be x 182 on the gauge, but the marker has to
  // stay at -25 because the run is over.
  spawn->meanderCar->transform().SetPosition(Vec3(0.0f, 0.0f, 400.0f));
  Step(5);
  EXPECT_NEAR(m->gaugeMeanderObject->transform().localPosition().x, mid, 1e-3f);
}

TEST_F(PlayScreenManagerTest,
       TheClearIsRecordedOnceOnTheFirstFrameTheRoundedDistanceReachesTheGoal) {
  struct Case {
    int stage;
    bool unlocksNext;
  };
  // Clearing stage 15 opens 16, but clearing 16 must not open a stage 17.
  for (Case c : {Case{15, true}, Case{16, false}, Case{1, true}}) {
    SCOPED_TRACE(c.stage);
    // A fresh store for each case, so a clear or unlock from the case before cannot satisfy the
    // checks.
    SettingsStore::OpenInMemory();
    TempDir dir;
    ASSERT_TRUE(Trace::Open(dir.File("t.jsonl")));
    WriteStage(2, c.stage, 500, 0, "", "");
    Play(2, c.stage);
    Build();
    StartStage();
    auto* crash = spawn->myCar->GetComponent<FrontCrash>();
    // 499.4 rounds to 499 and is still one short, while the 499.5 below rounds up to the goal.
    DriveTo(499.4f);
    EXPECT_EQ(m->gameState, State::STARTED_GAME);
    EXPECT_FALSE(GameController::GetInstance()->IsStageCleared(2, c.stage));
    DriveTo(499.5f);  // rounds to 500
    EXPECT_EQ(m->gameState, State::END_GAME);
    EXPECT_TRUE(GameController::GetInstance()->IsStageCleared(2, c.stage));
    EXPECT_EQ(GameController::GetInstance()->IsStageUnlocked(2, c.stage + 1), c.unlocksNext);
    EXPECT_TRUE(crash->isFinishedGame);
    EXPECT_TRUE(menu->isFinished());
    EXPECT_TRUE(sounds->gameClearSE->isPlaying());
    EXPECT_FALSE(sounds->desertBGM->isPlaying());
    // Frames beyond the goal would record the clear again if the end state did not stop it; the
    // trace counts below would then exceed 1.
    for (float z : {510.0f, 800.0f})
      DriveTo(z);
    // Closed before it is read, so that the counted lines are complete.
    Trace::Close();
    int clears = 0;
    int unlocks = 0;
    for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
      clears += line.find("key_is_stage_cleared_") != std::string::npos;
      unlocks += line.find("key_is_stage_unlocked_") != std::string::npos;
    }
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(unlocks, c.unlocksNext ? 1 : 0);
    DestroyAll();
  }
}

TEST_F(PlayScreenManagerTest, EachTrickIsNamedWithTheHornThatStartsItForThreeSecondsOfPlay) {
  // The triggers lie at 10, 14, 16, 20 and 24; the drives below stop on them one by one.
  WriteStage(1, 3, 500, 0,
             "{\"name\": \"STOP_SUDDENLY\", \"distanceToTrigger\": 10}, "
             "{\"name\": \"NORMAL\", \"distanceToTrigger\": 14}, "
             "{\"name\": \"OPPOSITE_DIRECTION\", \"distanceToTrigger\": 16}, "
             "{\"name\": \"FLYING_WHEEL\", \"distanceToTrigger\": 20}, "
             "{\"name\": \"SPIN_DRIVE\", \"distanceToTrigger\": 24}",
             "");
  Play(1, 3);
  Build();
  // The meander car plays the tricks (held still, so that it stays ahead of the player).
  spawn->meanderTrafficCar = world.LoadTemplate("TestMeander");
  StartStage();
  ASSERT_TRUE(spawn->meanderCar);
  auto named = [&] {
    EXPECT_EQ(m->trickShadowText->text, m->trickText->text);
    return m->trickText->text;
  };
  auto horns = [&] { return sounds->hornSE->playCount(); };
  DriveTo(5.0f);
  EXPECT_EQ(named(), "");

  // In the frame its horn sounds, and for 3 seconds of frame time: 90 frames of 1/30.
  DriveTo(10.0f);
  EXPECT_EQ(horns(), 1);
  EXPECT_EQ(named(), "STOP!");
  // Starts at 1 because the frame run by DriveTo already showed the name.
  int frames = 1;
  for (; frames < 200 && !named().empty(); ++frames)
    Step();
  EXPECT_NEAR(frames, 90, 1);
  // Going back to NORMAL, or an oncoming car, names nothing.
  DriveTo(14.0f);
  // NORMAL and the oncoming car are passed in two frames; the horn count must stay at 1 and the
  // text empty.
  DriveTo(16.0f);
  Step(5);
  EXPECT_EQ(named(), "");
  EXPECT_EQ(horns(), 1);

  // Each new trick has a name of its own, and one that comes while another is named replaces it.
  DriveTo(20.0f);
  EXPECT_EQ(named(), "WHEEL OFF!");
  // One second into WHEEL OFF! the next trick starts. The 60 frames after it bring the first
  // name's three seconds to an end, so SPIN! would vanish here if it shared the old timer.
  Step(30);
  DriveTo(24.0f);
  EXPECT_EQ(horns(), 3);
  EXPECT_EQ(named(), "SPIN!");
  Step(60);
  EXPECT_EQ(named(), "SPIN!");  // its own full three seconds

  // The end of the run takes it away.
  spawn->myCar->GetComponent<FrontCrash>()->FinishGame(false);
  Step();
  EXPECT_EQ(named(), "");
}

// The freeze sets the time scale to 0, so frame time stands still and the phases have to run on
// real time. Different frame lengths show that they count seconds, not frames.
TEST_F(PlayScreenManagerTest, ACutInFreezesTheGameForTheSameRealSecondsAtAnyFrameRate) {
  for (double hz : {30.0, 60.0, 144.0}) {
    SCOPED_TRACE(hz);
    const double dt = 1.0 / hz;
    WriteStage(1, 4, 5000, 0, "", "");
    Play(1, 4);
    Build();
    StartStage();
    m->ShowCutIn();
    // Checked with no frame run in between: ShowCutIn itself stops the game.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(m->gameState, State::SHOW_CUT_IN);
    GameObject& banner = *m->cutInObject;
    // Parked above the top of the screen.
    EXPECT_NEAR(banner.transform().position().y, ScreenH() + PixelHeight(banner), 1e-3f);
    const double gameTime = Time::time();
    double since = Time::realtimeSinceStartup();
    // Steps to the next state and checks how long the phase took. At 144 frames a second, 0.3
    // seconds are 43.2 frames, so it ends on the 44th at about 0.306. `since` then moves on, so
    // each phase is measured from the end of the one before.
    auto phase = [&](State next, double seconds) {
      ASSERT_TRUE(StepUntil(next, 1000, dt));
      const double now = Time::realtimeSinceStartup();
      // Done on the first frame that reaches the phase's length.
      EXPECT_GE(now - since, seconds - 1e-6);
      EXPECT_LT(now - since, seconds + dt + 1e-6);
      EXPECT_EQ(Time::time(), gameTime);
      since = now;
    };
    phase(State::SHOWING_CUT_IN, 0.3);
    // The screen's middle is a whole pixel: half of an odd height is rounded down.
    EXPECT_NEAR(banner.transform().position().y, std::floor(ScreenH() / 2), 0.1f);
    phase(State::HIDE_CUT_IN, 1.0);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    phase(State::STARTED_GAME, 0.3);
    EXPECT_EQ(Time::timeScale(), 2.0f);
    // The banner has gone through the screen from top to bottom and stops one height below it,
    // with the play speed back at 2.
    EXPECT_NEAR(banner.transform().position().y, -PixelHeight(banner), 0.1f);
    DestroyAll();
  }
}

// Several comments may be shown, so any from the list counts. The scene's own text is in none of
// the lists and fails, which proves that the play screen wrote something.
TEST_F(PlayScreenManagerTest, TheCutInBalloonAlwaysHasAComment) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no comment file
    std::vector<std::string> shown;
  };
  const std::vector<std::string> stock = {Consts::DEFAULT_CUTIN_COMMENT};
  const Case cases[] = {
      {"three comments",
       R"({"comments": [{"text": "one"}, {"text": "two"}, {"text": "three"}]})",
       {"one", "two", "three"}},
      {"no file", nullptr, stock},
      {"no comments", R"({"comments": []})", stock},
      {"blank comments", R"({"comments": [{"text": ""}, {"text": "  "}]})", stock},
      {"damaged file", "{\"comments\": [{\"te", stock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file left by the case before would otherwise be read in the case that wants none.
    std::filesystem::remove(content.File("data/cutincomment1.json"));
    if (c.file) WriteComments(1, c.file);
    WriteStage(1, 4, 5000, 0, "", "");
    Play(1, 4);
    Build();
    auto shows = [&](const char* when) {
      SCOPED_TRACE(when);
      EXPECT_NE(std::find(c.shown.begin(), c.shown.end(), m->cutInText->text), c.shown.end())
          << m->cutInText->text;
    };
    Step();
    shows("at start");
    StartStage();
    m->ShowCutIn();
    // A cut-in takes 0.3 + 1.0 + 0.3 real seconds, about 96 frames, so 200 are ample.
    ASSERT_TRUE(StepUntil(State::STARTED_GAME, 200));
    shows("after a cut-in");
    EXPECT_EQ(Time::timeScale(), 2.0f);
    DestroyAll();
  }
}

TEST_F(PlayScreenManagerTest, ShowCutInOutsideTheStartedStateChangesNothing) {
  WriteStage(1, 4, 300, 0, "", "");
  Play(1, 4);
  Build();
  // No frame runs between the call and the checks, so state, time scale and banner position must
  // be exactly as before.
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
  // Three frames into the slide the banner is on its way; a second call that parked it again would
  // show in its position.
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
  // Ten real seconds, while the whole start sequence needs about five at this speed.
  Step(600);
  EXPECT_EQ(m->gameState, State::SHOW_START_GAME);
  panel->SetActive(false);
  StartStage();
  m->ShowCutIn();
  ASSERT_TRUE(StepUntil(State::SHOWING_CUT_IN, 100));
  panel->SetActive(true);
  // The hold lasts one real second and 200 frames more than three, so the cut-in's real-time clock
  // must respect the panel too.
  Step(200);
  EXPECT_EQ(m->gameState, State::SHOWING_CUT_IN);
  panel->SetActive(false);
  ASSERT_TRUE(StepUntil(State::STARTED_GAME, 200));
}

TEST_F(PlayScreenManagerTest, AStageWithoutACourseRecordGoesBackToTheTitleStoringNothing) {
  world.scenes().Register(scene_names::kTitle, [](Scene& s) { s.CreateObject("TitlePage"); });
  struct Case {
    const char* name;
    int level;
    int stage;
    const char* levelFile;  // nullptr: no level file
    int errors;             // a damaged file is told about as well
  };
  // In each case the stage has no record: missing from a valid file, no file, a file cut off in
  // the middle, or an empty list. The damaged file logs one error for itself and one for the
  // missing stage.
  const Case cases[] = {
      {"stage missing from the level file", 2, 9, R"({"stages": [{"stage": 2, "goal": 500}]})", 1},
      {"no level file", 3, 4, nullptr, 1},
      {"damaged level file", 2, 5, "{\"stages\": [{\"sta", 2},
      // The first stage opens on the tutorial with the game frozen; the way out is the same.
      {"first stage with the tutorial up", 1, 1, R"({"stages": []})", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsStore::OpenInMemory();
    // Removes the files of all three levels, so no case can find the course of an earlier one.
    for (int l = 1; l <= 3; ++l)
      std::filesystem::remove(content.File("data/level" + std::to_string(l) + ".json"));
    if (c.levelFile) WriteLevel(c.level, c.levelFile);
    // The case before ended in the title scene; going back to the test scene makes the arrival at
    // the title count anew.
    world.LoadScene("Test");
    Step();
    Play(c.level, c.stage);
    logs.Clear();
    TempDir dir;
    // Opened after Play, so that the playing level and stage set there cannot appear as store
    // events.
    ASSERT_TRUE(Trace::Open(dir.File("t.jsonl")));
    Build();
    // Ends as soon as the title is active and gives up after 30 frames; the check below then
    // fails.
    for (int i = 0; i < 30 && world.activeSceneName() != scene_names::kTitle; ++i)
      Step();
    Trace::Close();
    EXPECT_EQ(world.activeSceneName(), scene_names::kTitle);
    // For the first stage the tutorial had frozen the game, so the way out must also restore the
    // play speed.
    EXPECT_EQ(Time::timeScale(), 2.0f);
    const std::string told =
        "level " + std::to_string(c.level) + " stage " + std::to_string(c.stage);
    int toldLines = 0;
    // The error has to name the place, for example "level 2 stage 9", and be logged once, not
    // again each frame until the scene changes.
    for (const LogCapture::Line& line : logs.lines())
      toldLines += line.level == LogLevel::Error && line.text.find(told) != std::string::npos;
    EXPECT_EQ(toldLines, 1) << ::testing::PrintToString(logs.Texts());
    EXPECT_EQ(logs.Count(LogLevel::Error), c.errors) << ::testing::PrintToString(logs.Texts());
    bool startSequence = false;
    // On the way out nothing may be stored, finished, spawned or played as music, and the start
    // sequence must never begin.
    for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
      EXPECT_EQ(line.find("\"event\":\"store\""), std::string::npos) << line;
      EXPECT_EQ(line.find("\"event\":\"finish\""), std::string::npos) << line;
      EXPECT_EQ(line.find("TestPlayer"), std::string::npos) << line;
      EXPECT_EQ(line.find("bgm_"), std::string::npos) << line;
      startSequence |= line.find("SHOW_START_GAME") != std::string::npos;
    }
    EXPECT_FALSE(startSequence);
    GameController* game = GameController::GetInstance();
    EXPECT_FALSE(game->IsStageCleared(c.level, c.stage));
    EXPECT_FALSE(game->IsStageUnlocked(c.level, c.stage + 1));
  }
}

TEST_F(PlayScreenManagerTest, TheLevelsCharacterGoesOnTheCutInAndTheStartIcon) {
  struct Case {
    int level;
    const char* picture;
    const char* startPicture;
  };
  // Level 3 has no picture of its own, so both images keep what the scene gave them.
  for (Case c : {Case{2, "img_oldman_2", "img_oldman_2"}, Case{3, "scene_picture", "start"}}) {
    SCOPED_TRACE(c.level);
    WriteStage(c.level, 1, 500, 0, "", "");
    Play(c.level, 1);
    Build();
    Step();
    EXPECT_EQ(m->cutInIcon->sprite.name, c.picture);
    EXPECT_EQ(m->startIconObject->sprite.name, c.startPicture);
    DestroyAll();
  }
}

TEST_F(PlayScreenManagerTest, EveryStateChangeIsTracedByName) {
  TempDir dir;
  // Opened before Build, so the first state is in the trace as well.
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
    // Skips the nine characters of the key and its opening quote; the name runs up to the next
    // quote.
    at += 9;
    states.push_back(line.substr(at, line.find('"', at) - at));
  }
  // STARTED_GAME is listed twice because the cut-in returns to it. The lists must match exactly,
  // so a state traced again without a change would fail.
  const std::vector<std::string> expected = {
      "SHOW_START_GAME", "SHOWING_START_GAME", "HIDE_START_GAME", "START_GAME",   "STARTED_GAME",
      "SHOW_CUT_IN",     "SHOWING_CUT_IN",     "HIDE_CUT_IN",     "STARTED_GAME", "END_GAME"};
  EXPECT_EQ(states, expected);
}

}  // namespace
}  // namespace meander::test
