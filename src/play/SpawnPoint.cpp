/*
 * Builds a stage's course as the player drives it. The stage record is loaded on waking and its
 * event lists copied; the start then swaps still copies for driving cars, and from that moment
 * each frame compares the player car's rounded z with the trigger distances. Reached events spawn
 * traffic or obstacles ahead of the car or pass a gimmick to the meander car, and are then dropped
 * from their list. Until the player car exists the per-frame work does nothing, so StartGame is
 * what sets the course going.
 */
#include "play/SpawnPoint.h"

#include <algorithm>
#include <string>

#include "platform/core/Scene.h"
#include "platform/render/StillCopy.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "play/ScoreManager.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/StageData.h"
#include "vehicles/CameraFollow.h"
#include "vehicles/CarGimmickName.h"
#include "vehicles/MeanderTraffic.h"
#include "vehicles/RacerController.h"
#include "vehicles/TrafficCar.h"

namespace meander {

namespace {
// The first three are lengths along z ahead of the player's car at the moment of the spawn;
// kMeanderAhead is measured from the spawner instead.
constexpr float kTrafficAhead = 400.0f;
constexpr float kObstacleAhead = 250.0f;
constexpr float kTrashBagAhead = 100.0f;
constexpr float kMeanderAhead = 30.0f;
constexpr int kFirstMobCarAt = StageData::kFirstMobCarAt;
constexpr int kMobCarEvery = StageData::kMobCarEvery;
constexpr const char* kPlayerStandInName = "PlayerCarAtStart";
constexpr const char* kMeanderStandInName = "MeanderCarAtStart";

/// Removes the entries marked fired, keeping the order of the rest.
template <class T>
void RemoveFired(std::vector<T>& list, std::vector<bool>& fired) {
  // Compacts in place: w is where the next kept entry goes. With A, B, C and only B fired, C moves
  // to slot 1 and the list is cut to two. The flags must cover the whole list.
  std::size_t w = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (fired[i]) continue;
    // Skips moving an entry onto itself, which could empty its strings.
    if (w != i) list[w] = std::move(list[i]);
    ++w;
  }
  list.resize(w);
}
}  // namespace

void SpawnPoint::Awake() {
  ParseData();
}

void SpawnPoint::ParseData() {
  GameController* game = GameController::GetInstance();
  const int level = game->GetPlayingLevel();
  const int stage = game->GetPlayingStage();
  std::optional<Level> data = StageData::LoadLevel(level);
  const Stage* record = data ? StageData::FindStage(*data, stage) : nullptr;
  if (!record) {
    // The stage plays without a course: no goal, no events (the play screen never clears it).
    Log::Error("no course data for level " + std::to_string(level) + " stage " +
               std::to_string(stage));
    return;
  }
  // Copied by value, because record was looked up in the local data, which is gone when this
  // function returns. The two lists are copies of their own, so using events up leaves stageData
  // whole.
  stageData = *record;
  listGimmicks = stageData->gimmicks;
  listObstacles = stageData->obstacles;
  goalDistance = stageData->goal;
  addedMobCar = 0;
  if (goalMarkObject) {
    Vec3 p = goalMarkObject->transform().position();
    // Set in world z, not relative to the spawner, to agree with GetCurrentDistance, which reads
    // the car's world z.
    goalMarkObject->transform().SetPosition(Vec3(p.x, p.y, static_cast<float>(goalDistance)));
  }
  // The event lists only shrink from here; the walks below never allocate.
  fired_.reserve(std::max(listGimmicks.size(), listObstacles.size()));
}

int SpawnPoint::PlayerCarId() const {
  int id = SettingsStore::GetInt(Consts::KEY_CAR_ID, 0);
  // A stored car this scene does not have (a foreign or damaged store) drives the first one.
  if (id < 0 || static_cast<std::size_t>(id) >= cars.size()) id = 0;
  // With no cars at all this is still 0, which is no valid index; PlayerCarPrefab therefore tests
  // for an empty list first.
  return id;
}

Prefab SpawnPoint::PlayerCarPrefab() const {
  if (cars.empty()) return Prefab();
  return cars[static_cast<std::size_t>(PlayerCarId())];
}

Vec3 SpawnPoint::MeanderStart() const {
  // Shared by the still copy and the real car, so the swap at the start shows no jump.
  return transform().position() + Vec3(0.0f, 0.0f, kMeanderAhead);
}

void SpawnPoint::PlaceStandIns() {
  // Only the looks: a copy with a body or a driver would move, or be hit, before the start.
  if (const Prefab car = PlayerCarPrefab(); car && !myCarStandIn) {
    // Made only when no copy stands yet, so a repeated call adds no second one.
    myCarStandIn =
        StillCopy::Make(scene(), car, transform().position(), math::Identity(), kPlayerStandInName);
  }
  if (meanderTrafficCar && !meanderCarStandIn) {
    meanderCarStandIn = StillCopy::Make(scene(), meanderTrafficCar, MeanderStart(),
                                        math::Identity(), kMeanderStandInName);
  }
}

void SpawnPoint::RemoveStandIns() {
  for (Handle<GameObject>* standIn : {&myCarStandIn, &meanderCarStandIn}) {
    if (*standIn) scene().Destroy(standIn->get());
    *standIn = nullptr;
  }
}

void SpawnPoint::StartGame() {
  // The copies go first, since the real cars appear at the very same places.
  RemoveStandIns();
  if (const Prefab car = PlayerCarPrefab()) {
    myCarId = PlayerCarId();
    myCar = Spawn(car, transform().position(), math::Identity());
  }
  if (myCar) {
    if (auto* racer = myCar->GetComponent<RacerController>()) racer->StartGame();
    if (auto* follow = scene().FindFirst<CameraFollow>()) follow->target = myCar;
    if (auto* score = scene().FindFirst<ScoreManager>()) score->player = myCar;
  }
  meanderCar = Spawn(meanderTrafficCar, MeanderStart(), math::Identity());
}

int SpawnPoint::GetCurrentDistance() const {
  if (!myCar) return 0;
  // Rounding lets an event fire up to half a unit early: at z 99.6 the distance is 100, and a
  // trigger at 100 is reached. Ties go to the even number, so 100.5 gives 100.
  return math::RoundHalfEven(myCar->transform().position().z);
}

void SpawnPoint::Update() {
  UpdateMeanderGimmick();
  AddMobCar();
  AddObstacles();
}

GameObject* SpawnPoint::Spawn(const Prefab& prefab, Vec3 position, Quat rotation) {
  if (!prefab) return nullptr;
  return scene().Instantiate(prefab, position, rotation);
}

template <class T>
const T* SpawnPoint::RandomElement(const std::vector<T>& list) const {
  if (list.empty()) return nullptr;
  // The upper bound is exclusive, so three entries give 0 to 2. The result points into the list
  // and holds only while that list is unchanged.
  return &list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

void SpawnPoint::UpdateMeanderGimmick() {
  if (!myCar || listGimmicks.empty()) return;
  const int d = GetCurrentDistance();
  // Flags are reset for each walk, and entries are removed only after it, so indices and the
  // reference g stay good inside the loop. The whole list is checked, so entries need no order by
  // distance and several can fire in one frame.
  fired_.assign(listGimmicks.size(), false);
  for (std::size_t i = 0; i < listGimmicks.size(); ++i) {
    const Gimmick& g = listGimmicks[i];
    if (g.distanceToTrigger > d) continue;
    if (g.name == "OPPOSITE_DIRECTION") {
      AddOppositeDirectionCar(false);
      // Used up even if no car could be placed, unlike a car gimmick without its meander car.
      fired_[i] = true;
    } else if (g.name == "TURN_HEADLIGHT") {
      AddOppositeDirectionCar(true);
      fired_[i] = true;
    } else if (MeanderTraffic* meander =
                   meanderCar ? meanderCar->GetComponent<MeanderTraffic>() : nullptr) {
      // A name outside the vocabulary is used up all the same.
      if (auto gimmick = CarGimmickName::Parse(g.name)) meander->UpdateGimmick(*gimmick);
      fired_[i] = true;
    }
    // Without a meander car a car gimmick waits and is tried again next frame.
  }
  RemoveFired(listGimmicks, fired_);
}

void SpawnPoint::AddOppositeDirectionCar(bool turnOnHeadlights) {
  if (!myCar) return;
  const float* x = RandomElement(positionXOfLane);
  const Prefab* prefab = RandomElement(trafficCarPrefabs);
  if (!x || !prefab) return;
  Vec3 at(*x, transform().position().y, myCar->transform().position().z + kTrafficAhead);
  // Half a turn about the vertical axis makes it face the oncoming player. With the player at z
  // 1000 it appears at 1400.
  GameObject* car = Spawn(*prefab, at, math::AngleAxis(180.0f, Vec3(0.0f, 1.0f, 0.0f)));
  if (!car) return;
  if (auto* traffic = car->GetComponent<TrafficCar>()) {
    traffic->isActive = true;
    traffic->TurnHeadlights(turnOnHeadlights);
  }
}

void SpawnPoint::AddMobCar() {
  const int d = GetCurrentDistance();
  if (d < kFirstMobCarAt || !myCar) return;
  const int wanted = stageData ? stageData->mobcar : 0;
  if (addedMobCar >= wanted) return;
  // Car number n+1 waits until the distance passes n times kMobCarEvery: after two cars, the third
  // needs more than twice that spacing. At most one is added per frame, so any backlog is worked
  // off over successive frames.
  if (d <= kMobCarEvery * addedMobCar) return;
  const float* x = RandomElement(positionXOfLane);
  const Prefab* prefab = RandomElement(trafficCarPrefabs);
  if (!x || !prefab) return;
  Vec3 at(*x, transform().position().y, myCar->transform().position().z + kTrafficAhead);
  GameObject* car = Spawn(*prefab, at, math::Identity());
  if (!car) return;
  if (auto* traffic = car->GetComponent<TrafficCar>()) traffic->isActive = true;
  // Counted only once a car really stands on the road; a failed attempt is tried again next frame.
  addedMobCar += 1;
}

void SpawnPoint::AddObstacles() {
  if (!myCar || listObstacles.empty()) return;
  const int d = GetCurrentDistance();
  const float y = transform().position().y;
  fired_.assign(listObstacles.size(), false);
  for (std::size_t i = 0; i < listObstacles.size(); ++i) {
    const Obstacle& o = listObstacles[i];
    if (o.distanceToTrigger > d) continue;
    // Marked before anything is placed, so an unknown name or an empty list of positions or
    // templates uses the obstacle up rather than retrying it.
    fired_[i] = true;
    const float z0 = myCar->transform().position().z;
    if (o.name == "CONSTRUCTION_SITE") {
      if (const float* x = RandomElement(positionXOfLane)) {
        Spawn(constructionSitePrefab, Vec3(*x, y, z0 + kObstacleAhead), math::Identity());
      }
    } else if (o.name == "TRAFFIC_SIGN") {
      const float* x = RandomElement(positionXOfTrafficSign);
      const Prefab* sign = x ? RandomElement(trafficSignPrefabs) : nullptr;
      if (sign) Spawn(*sign, Vec3(*x, y, z0 + kObstacleAhead), sign->rotation());
    } else if (o.name == "TREE_ON_STREET") {
      const float* x = RandomElement(positionXOfTrafficSign);
      const Prefab* tree = x ? RandomElement(treePrefabs) : nullptr;
      GameObject* placed =
          tree ? Spawn(*tree, Vec3(*x, y, z0 + kObstacleAhead), tree->rotation()) : nullptr;
      // On the right-hand side the tree leans over the road.
      if (placed && *x > 0.0f) {
        // Replaces the template's rotation altogether rather than adding to it. Reading *x is fine
        // here, as a placed tree implies a position was found.
        placed->transform().SetRotation(
            math::AngleAxis(road::kTreeLeanDegrees, Vec3(0.0f, 0.0f, 1.0f)));
      }
    } else if (o.name == "TRASH_BAG") {
      // In the middle of the road, on the road surface whatever the spawner's height.
      Spawn(trashBagPrefab, Vec3(0.0f, 0.0f, z0 + kTrashBagAhead), trashBagPrefab.rotation());
    }
  }
  RemoveFired(listObstacles, fired_);
}

}  // namespace meander
