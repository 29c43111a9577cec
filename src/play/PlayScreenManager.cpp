#include "play/PlayScreenManager.h"

#include <cmath>
#include <iterator>

#include "ads/MyAdManager.h"
#include "menus/PauseMenu.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play/SpawnPoint.h"
#include "play/StageRun.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/SceneNames.h"
#include "state/StageData.h"
#include "state/Tags.h"
#include "state/TimeScale.h"
#include "vehicles/CameraFollow.h"
#include "vehicles/FrontCrash.h"

namespace meander {

namespace {
constexpr float kSlideSeconds = 0.3f;
constexpr float kStartIconHold = 9.0f;
constexpr float kCutInHold = 1.0f;
constexpr float kArrived = 0.1f;
// Holds are sums of many small steps; this keeps a sum that should reach the hold exactly from
// falling short of it by rounding and costing a frame.
constexpr float kHoldTolerance = 1e-4f;
// The countdown at the end of the start icon's hold: a count a second apart at the play speed,
// GO! as the hold ends, just before the cars come.
struct CountStep {
  float at;  // frame time into the hold
  const char* label;
  bool go;
};
constexpr float kCountStep = 2.0f;
constexpr CountStep kCountdown[] = {
    {kStartIconHold - 3.0f * kCountStep, "3", false},
    {kStartIconHold - 2.0f * kCountStep, "2", false},
    {kStartIconHold - kCountStep, "1", false},
    {kStartIconHold, "GO!", true},
};
constexpr int kCountSteps = static_cast<int>(std::size(kCountdown));
constexpr float kGoShown = 2.0f;
// Each count lands large and settles: it pops for this long, from this much larger.
constexpr float kCountPopSeconds = 0.5f;
constexpr float kCountPopScale = 0.3f;
constexpr Color kCountColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kGoColor{1.0f, 0.84f, 0.2f, 1.0f};
// A trick's name stays this long in frame time, landing large and settling as a count does.
constexpr float kTrickShown = 3.0f;
constexpr float kTrickPopSeconds = 0.4f;
constexpr float kTrickPopScale = 0.35f;
// The name the in-game menu gives its pause panel.
constexpr const char* kPausePanelName = "pauseMenu";
// Where a stage that cannot be played sends the player when the scene has no in-game menu.
constexpr const char* kTitleSceneName = scene_names::kTitle;
}  // namespace

const char* PlayScreenManager::StateName(GameState state) {
  switch (state) {
    case GameState::UNKNOWN:
      return "UNKNOWN";
    case GameState::SHOW_CUT_IN:
      return "SHOW_CUT_IN";
    case GameState::SHOWING_CUT_IN:
      return "SHOWING_CUT_IN";
    case GameState::HIDE_CUT_IN:
      return "HIDE_CUT_IN";
    case GameState::SHOW_START_GAME:
      return "SHOW_START_GAME";
    case GameState::SHOWING_START_GAME:
      return "SHOWING_START_GAME";
    case GameState::HIDE_START_GAME:
      return "HIDE_START_GAME";
    case GameState::START_GAME:
      return "START_GAME";
    case GameState::STARTED_GAME:
      return "STARTED_GAME";
    case GameState::END_GAME:
      return "END_GAME";
  }
  return "UNKNOWN";
}

const char* PlayScreenManager::TrickName(TrafficCar::CarGimmick trick) {
  using G = TrafficCar::CarGimmick;
  switch (trick) {
    case G::NORMAL:
      return "";
    case G::RANDOM_STEERING:
      return "WEAVING!";
    case G::STOP_SUDDENLY:
      return "STOP!";
    case G::CHANGE_LANE_SUDDENLY:
      return "SWERVE!";
    case G::THROW_RUBBISH:
      return "RUBBISH!";
    case G::GO_BACK_SUDDENLY:
      return "REVERSE!";
    case G::STOPPING:
      return "STOPPING!";
    case G::SPIN_DRIVE:
      return "SPIN!";
    case G::FLYING_WHEEL:
      return "WHEEL OFF!";
  }
  return "";
}

void PlayScreenManager::SetState(GameState state) {
  if (state == gameState) return;
  gameState = state;
  if (Trace::IsOpen()) Trace::Emit("play_state", {{"state", StateName(state)}});
}

Vec2 PlayScreenManager::PixelSize(const GameObject& element) {
  auto* rect = element.GetComponent<RectTransform>();
  if (!rect) return Vec2(0.0f);
  Vec3 scale = element.transform().lossyScale();
  return Vec2(rect->width() * scale.x, rect->height() * scale.y);
}

Vec3 PlayScreenManager::MoveToward(GameObject& object, Vec3 target, float step) {
  Vec3 next = math::MoveTowards(object.transform().position(), target, step);
  object.transform().SetPosition(next);
  return next;
}

void PlayScreenManager::Start() {
  // The pause panel is looked up once, active or not; while it is active nothing advances.
  for (const auto& o : scene().objects()) {
    if (!o->IsDestroyed() && o->name() == kPausePanelName) {
      pausePanel_ = o.get();
      break;
    }
  }
  StartCoroutine(StartRoutine());
}

bool PlayScreenManager::PausePanelOpen() const {
  return pausePanel_ && pausePanel_->activeInHierarchy() && scene().FindFirst<PauseMenu>();
}

Routine PlayScreenManager::StartRoutine() {
  SetState(GameState::UNKNOWN);
  MyAdManager* ads = MyAdManager::GetInstance();
  ads->ShowBanner(false);
  ads->ShowRectangle(false);

  if (soundManagerObject) soundManager = soundManagerObject->GetComponent<SoundManager>();
  if (auto* follow = scene().FindFirst<CameraFollow>()) follow->target = spawnPointObject;
  if (spawnPointObject) spawnPoint = spawnPointObject->GetComponent<SpawnPoint>();

  if (gaugeBgObject && gaugePointObject) {
    auto* bar = gaugeBgObject->GetComponent<RectTransform>();
    auto* point = gaugePointObject->GetComponent<RectTransform>();
    if (bar && point) {
      const float bx = gaugeBgObject->transform().localPosition().x;
      const float bw = bar->width();
      const float pw = point->width();
      minPosXGaugePoint = bx - 0.5f * bw + 0.5f * pw;
      // The point stops short of the bar's right end.
      maxPosXGaugePoint = bx + 0.5f * bw - 2.25f * pw;
    }
  }

  GameController* game = GameController::GetInstance();
  const int level = game->GetPlayingLevel();
  const std::string iconName = Consts::Format(Consts::FORMAT_CUTIN_ICON_FILENAME, level);
  for (const Sprite& sprite : cutInSprites) {
    if (sprite.name != iconName) continue;
    for (Image* image : {cutInIcon.get(), startIconObject.get(), gameOverCharObject.get(),
                         reviewCharObject.get(), videoPopupCharObject.get()}) {
      if (image) image->sprite = sprite;
    }
    break;
  }

  if (auto comments =
          StageData::LoadComments(Consts::Format(Consts::FORMAT_CUTIN_COMMENT_FILENAME, level))) {
    commentData = std::move(comments->comments);
  }
  // Without a usable comment file the balloon still says something.
  ShowRandomComment();

  ParkCutIn();
  if (startIconObject) {
    const float target =
        transform().position().x + static_cast<float>(world().screen().width() / 2);
    speedShowStartGameIcon =
        std::fabs(startIconObject->transform().position().x - target) / kSlideSeconds;
  }

  HideCountdown();
  ShowTrickName("");
  // The cars wait at the start line from the first frame drawn.
  if (spawnPoint && spawnPoint->GetStageData()) spawnPoint->PlaceStandIns();

  co_await EndOfFrame{};
  if (spawnPoint && !spawnPoint->GetStageData()) {
    // No course: the road would never end. The spawner has logged which stage it was.
    LeaveForTitle();
    co_return;
  }
  timeToCount = 0.0f;
  SetState(GameState::SHOW_START_GAME);
}

void PlayScreenManager::LeaveForTitle() {
  SetState(GameState::END_GAME);
  // Ended, so that no pause panel opens over the loading label.
  if (StageRun* run = Run()) run->Leave();
  if (auto* menu = scene().FindFirst<PauseMenu>()) {
    // The menu's own exit shows the label and sets the time scale.
    menu->Exit();
    return;
  }
  TimeScale::Play();
  world().LoadSceneAsync(kTitleSceneName);
}

void PlayScreenManager::ParkCutIn() {
  if (!cutInObject) return;
  const float managerY = transform().position().y;
  const int h = world().screen().height();
  Transform& t = cutInObject->transform();
  const Vec3 p = t.position();
  t.SetPosition(Vec3(p.x, managerY + static_cast<float>(h) + PixelSize(*cutInObject).y, p.z));
  const float showY = managerY + static_cast<float>(h / 2);
  speedShowCutIn = std::fabs(t.position().y - showY) / kSlideSeconds;
}

void PlayScreenManager::ShowRandomComment() {
  if (!cutInText) return;
  cutInText->text = StageData::RandomCommentText(commentData, Consts::DEFAULT_CUTIN_COMMENT);
}

void PlayScreenManager::ShowCutIn() {
  if (gameState != GameState::STARTED_GAME) return;
  if (StageRun* run = Run()) run->Freeze(RunControl::Holder::CutIn);
  ParkCutIn();
  SetState(GameState::SHOW_CUT_IN);
  if (soundManager) soundManager->PlayCutInSE();
}

void PlayScreenManager::Update() {
  if (PausePanelOpen()) return;
  const Vec3 self = transform().position();
  const int w = world().screen().width();
  const int h = world().screen().height();
  // The cut-in runs while the game is frozen, so it counts real seconds: the same length at any
  // frame rate.
  const float real = Time::unscaledDeltaTime();
  const float dt = Time::deltaTime();

  switch (gameState) {
    case GameState::SHOW_CUT_IN: {
      if (!cutInObject) break;
      const Vec3 p = cutInObject->transform().position();
      const Vec3 target(p.x, self.y + static_cast<float>(h / 2), p.z);
      const Vec3 now = MoveToward(*cutInObject, target, speedShowCutIn * real);
      if (std::fabs(now.y - target.y) < kArrived) SetState(GameState::SHOWING_CUT_IN);
      break;
    }
    case GameState::SHOWING_CUT_IN:
      if (!cutInObject) break;
      timeToCount += real;
      if (timeToCount >= kCutInHold - kHoldTolerance) {
        timeToCount = 0.0f;
        SetState(GameState::HIDE_CUT_IN);
      }
      break;
    case GameState::HIDE_CUT_IN: {
      if (!cutInObject) break;
      const Vec3 p = cutInObject->transform().position();
      const Vec3 target(p.x, self.y - PixelSize(*cutInObject).y, p.z);
      const Vec3 now = MoveToward(*cutInObject, target, speedShowCutIn * real);
      if (std::fabs(now.y - target.y) < kArrived) {
        SetState(GameState::STARTED_GAME);
        ShowRandomComment();
        if (StageRun* run = Run()) run->Unfreeze(RunControl::Holder::CutIn);
      }
      break;
    }
    case GameState::SHOW_START_GAME: {
      if (!startIconObject) break;
      GameObject& icon = startIconObject->gameObject();
      icon.SetActive(true);
      const Vec3 p = icon.transform().position();
      const Vec3 target(self.x + static_cast<float>(w / 2), p.y, p.z);
      const Vec3 now = MoveToward(icon, target, speedShowStartGameIcon * dt);
      if (std::fabs(now.x - target.x) < kArrived) {
        if (soundManager) soundManager->PlayStartGameSE();
        SetState(GameState::SHOWING_START_GAME);
      }
      break;
    }
    case GameState::SHOWING_START_GAME:
      if (!startIconObject) break;
      timeToCount += dt;
      UpdateCountdown(timeToCount);
      if (timeToCount >= kStartIconHold - kHoldTolerance) {
        timeToCount = 0.0f;
        SetState(GameState::HIDE_START_GAME);
      }
      break;
    case GameState::HIDE_START_GAME: {
      AdvanceCountdown(dt);
      if (!startIconObject) break;
      GameObject& icon = startIconObject->gameObject();
      const Vec3 p = icon.transform().position();
      const Vec3 target(self.x + static_cast<float>(w) + PixelSize(icon).x, p.y, p.z);
      const Vec3 now = MoveToward(icon, target, speedShowStartGameIcon * dt);
      if (std::fabs(now.x - target.x) < kArrived) {
        SetState(GameState::START_GAME);
        scene().Destroy(&icon);
      }
      break;
    }
    case GameState::START_GAME:
      AdvanceCountdown(dt);
      if (!spawnPoint) break;
      SetState(GameState::STARTED_GAME);
      if (StageRun* run = Run()) run->BeginPlay();
      if (const Stage* stage = spawnPoint->GetStageData(); stage && soundManager) {
        soundManager->PlayGamePlayBGM(stage->bgm);
      }
      if (gaugePointObject) {
        Transform& t = gaugePointObject->transform();
        const Vec3 local = t.localPosition();
        t.SetLocalPosition(Vec3(minPosXGaugePoint, local.y, local.z));
      }
      spawnPoint->StartGame();
      // The meander car's marker from the first frame of its car, not a frame later.
      UpdateMeanderMarker();
      break;
    case GameState::STARTED_GAME:
      AdvanceCountdown(dt);
      UpdateGauge();
      CheckGoal();
      UpdateTrickName(dt);
      break;
    case GameState::UNKNOWN:
    case GameState::END_GAME:
      break;
  }
}

void PlayScreenManager::UpdateCountdown(float clock) {
  countdownClock_ = clock;
  if (countdown_ >= kCountSteps) return;
  int due = -1;
  for (int i = 0; i < kCountSteps; ++i) {
    if (clock >= kCountdown[i].at - kHoldTolerance) due = i;
  }
  const float goAt = kCountdown[kCountSteps - 1].at;
  if (clock >= goAt + kGoShown - kHoldTolerance) {
    HideCountdown();
    countdown_ = kCountSteps;
    return;
  }
  if (due > countdown_) {
    countdown_ = due;
    const CountStep& step = kCountdown[due];
    if (countdownText) {
      countdownText->text = step.label;
      countdownText->color = step.go ? kGoColor : kCountColor;
    }
    if (countdownShadowText) countdownShadowText->text = step.label;
    if (soundManager) {
      if (step.go) {
        soundManager->PlayCountdownGoSE();
      } else {
        soundManager->PlayCountdownSE();
      }
    }
  }
  if (countdown_ >= 0 && countdownObject) {
    const float since = clock - kCountdown[countdown_].at;
    const float pop = 1.0f + kCountPopScale * math::Clamp01(1.0f - since / kCountPopSeconds);
    countdownObject->transform().SetLocalScale(Vec3(pop, pop, 1.0f));
  }
}

void PlayScreenManager::AdvanceCountdown(float dt) {
  if (countdown_ < 0 || countdown_ >= kCountSteps) return;
  UpdateCountdown(countdownClock_ + dt);
}

void PlayScreenManager::HideCountdown() {
  // Emptied rather than switched off: switching an element off or on costs an allocation, and
  // GO! goes in the middle of play.
  if (countdownText) countdownText->text.clear();
  if (countdownShadowText) countdownShadowText->text.clear();
}

float PlayScreenManager::GaugeX(int d, int g) const {
  if (g == 0) return maxPosXGaugePoint;
  const float x = minPosXGaugePoint + (maxPosXGaugePoint - minPosXGaugePoint) *
                                          static_cast<float>(d) / static_cast<float>(g);
  return math::Clamp(x, minPosXGaugePoint, maxPosXGaugePoint);
}

void PlayScreenManager::UpdateTrickName(float dt) {
  const StageRun* run = Run();
  const bool over = run && run->HasEnded();
  GameObject* car = spawnPoint ? spawnPoint->meanderCar.get() : nullptr;
  const TrafficCar* traffic = car ? car->GetComponent<TrafficCar>() : nullptr;
  // The course switches the car's gimmick, and its horn sounds, in the frame before this one
  // looks (the spawner comes first); a trick it drops at once (a boost) is named all the same.
  const TrafficCar::CarGimmick trick =
      traffic ? traffic->carGimmick : TrafficCar::CarGimmick::NORMAL;
  if (trick != seenTrick_) {
    seenTrick_ = trick;
    if (trick != TrafficCar::CarGimmick::NORMAL && !over) {
      ShowTrickName(TrickName(trick));
      trickClock_ = 0.0f;
    }
  }
  if (trickClock_ < 0.0f) return;
  trickClock_ += dt;
  if (over || trickClock_ >= kTrickShown - kHoldTolerance) {
    ShowTrickName("");
    trickClock_ = -1.0f;
    return;
  }
  if (trickObject) {
    const float pop = 1.0f + kTrickPopScale * math::Clamp01(1.0f - trickClock_ / kTrickPopSeconds);
    trickObject->transform().SetLocalScale(Vec3(pop, pop, 1.0f));
  }
}

void PlayScreenManager::ShowTrickName(const char* name) {
  // Emptied to hide it, as the countdown is: no element switched on or off in play.
  if (trickText) trickText->text = name;
  if (trickShadowText) trickShadowText->text = name;
  if (trickObject && name[0] != '\0') {
    trickObject->transform().SetLocalScale(
        Vec3(1.0f + kTrickPopScale, 1.0f + kTrickPopScale, 1.0f));
  }
}

void PlayScreenManager::UpdateGauge() {
  // Once the car is wrecked it is gone and the spawner's distance reads 0; the point stays
  // where the car got to, and the meander car's marker where the run left it.
  if (!gaugePointObject || !spawnPoint || !spawnPoint->myCar) return;
  const int g = spawnPoint->GetGoalDistance();
  Transform& t = gaugePointObject->transform();
  const Vec3 local = t.localPosition();
  t.SetLocalPosition(Vec3(GaugeX(spawnPoint->GetCurrentDistance(), g), local.y, local.z));
  UpdateMeanderMarker();
}

void PlayScreenManager::UpdateMeanderMarker() {
  if (!gaugeMeanderObject || !spawnPoint) return;
  const int g = spawnPoint->GetGoalDistance();
  // The meander car's place is measured as the player's is, along the course from the start.
  const GameObject* meander = spawnPoint->meanderCar.get();
  const bool shown = meander != nullptr;
  // Switched only when the car comes or goes: switching an element costs an allocation.
  if (gaugeMeanderObject->activeSelf() != shown) gaugeMeanderObject->SetActive(shown);
  if (!meander) return;
  Transform& m = gaugeMeanderObject->transform();
  const Vec3 at = m.localPosition();
  const int d = math::RoundHalfEven(meander->transform().position().z);
  m.SetLocalPosition(Vec3(GaugeX(d, g), at.y, at.z));
}

void PlayScreenManager::CheckGoal() {
  // A stage without a course record has no goal to reach.
  if (!spawnPoint || !spawnPoint->GetStageData()) return;
  // A run lost with the car still on the road (out of time) is lost: its car rolling on over
  // the line during the end of the run clears nothing.
  if (const StageRun* run = Run(); run && run->HasEnded()) return;
  if (spawnPoint->GetCurrentDistance() < spawnPoint->GetGoalDistance()) return;
  SetState(GameState::END_GAME);
  GameController* game = GameController::GetInstance();
  const int level = game->GetPlayingLevel();
  const int stage = game->GetPlayingStage();
  game->ClearStage(level, stage);
  if (stage < Consts::MAX_STAGE_NUMBER) game->UnlockStage(level, stage + 1);
  if (soundManager) {
    soundManager->PlayGameClearSE();
    soundManager->StopAllBGM();
  }
  if (GameObject* player = scene().FindWithTag(tags::kPlayer)) {
    if (auto* crash = player->GetComponent<FrontCrash>()) crash->FinishGame(true);
  }
}

void PlayScreenManager::OnDestroy() {
  // Only a manager that exists can have a rectangle on screen; the run may already have ended
  // its ads when the last scene goes.
  if (MyAdManager::instance) MyAdManager::instance->ShowRectangle(false);
}

StageRun* PlayScreenManager::Run() const {
  // Looked up when asked, as the scene may replace its run (a test does); the scene keeps the
  // answer until its objects change.
  return scene().FindFirst<StageRun>();
}

}  // namespace meander
