#pragma once
// The course spawner of a play scene. Its position is where the player's car starts; the road
// runs from there along +z.
//
//   1. When it is created it loads the stage record of the playing level and stage, copies its
//      course events and moves the goal marker to z = goal. Without a record it logs one error
//      and the stage has no course: no goal, no events.
//   2. PlaceStandIns (called by the play screen as its start sequence begins) stands still
//      copies of both cars' looks at the start line, where StartGame will put the cars.
//      StartGame (called once by the play screen at the end of its start sequence) takes them
//      away and creates the player's car and, 30 units ahead, the meander car, in the same frame
//      and at the same poses, so nothing on screen jumps.
//   3. Every frame from then on it fires the events the course distance (the car's z rounded,
//      halves to even) has reached: gimmicks switch the meander car or send an oncoming car 400
//      units ahead, mob cars follow their 500-unit schedule 400 units ahead, obstacles appear
//      250 units ahead (trash bags 100). Fired events leave the lists; nothing fires twice.

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "state/Gimmick.h"
#include "state/Obstacle.h"
#include "state/Road.h"
#include "state/Stage.h"

namespace meander {

class GameObject;

class SpawnPoint : public Component {
 public:
  /// Player car templates, indexed by the stored "CarID".
  std::vector<Prefab> cars;
  /// Traffic car templates, for oncoming cars and mob cars alike.
  std::vector<Prefab> trafficCarPrefabs;
  std::vector<Prefab> trafficSignPrefabs;
  std::vector<Prefab> treePrefabs;
  Prefab constructionSitePrefab;
  Prefab trashBagPrefab;
  Handle<GameObject> myCar;
  /// The garage car number myCar was made from.
  int myCarId = 0;
  Prefab meanderTrafficCar;
  Handle<GameObject> meanderCar;
  /// The still copies waiting at the start line until StartGame.
  Handle<GameObject> myCarStandIn;
  Handle<GameObject> meanderCarStandIn;
  Handle<GameObject> goalMarkObject;
  /// Course events not yet fired.
  std::vector<Gimmick> listGimmicks;
  std::vector<Obstacle> listObstacles;
  std::optional<Stage> stageData;
  int goalDistance = 0;
  int addedMobCar = 0;
  std::vector<float> positionXOfLane{road::kLaneX.begin(), road::kLaneX.end()};
  std::vector<float> positionXOfTrafficSign{road::kRoadsideX.begin(), road::kRoadsideX.end()};

  /// Loads the stage record and prepares the event lists (runs when the spawner is created).
  void ParseData();
  /// Stands still copies of the player's car and the meander car at their start poses (again
  /// only when gone).
  void PlaceStandIns();
  /// Takes the still copies away and creates the player's car and the meander car; called once
  /// by the play screen.
  void StartGame();
  /// The player car's z rounded to a whole number (halves to even); 0 without a player car.
  int GetCurrentDistance() const;
  int GetGoalDistance() const { return goalDistance; }
  /// The stage record in use, or nullptr when the stage has none.
  const Stage* GetStageData() const { return stageData ? &*stageData : nullptr; }
  /// Fires the due gimmick events.
  void UpdateMeanderGimmick();
  /// Sends one oncoming car 400 units ahead of the player, facing the player.
  void AddOppositeDirectionCar(bool turnOnHeadlights);
  /// Adds at most one mob car when the schedule is due.
  void AddMobCar();
  /// Fires the due obstacle events.
  void AddObstacles();

  void Awake() override;
  void Update() override;

 private:
  GameObject* Spawn(const Prefab& prefab, Vec3 position, Quat rotation);
  /// The template of the stored car; empty without car templates.
  /// The stored car number, or 0 when this scene has no such car.
  int PlayerCarId() const;
  Prefab PlayerCarPrefab() const;
  Vec3 MeanderStart() const;
  void RemoveStandIns();
  template <class T>
  const T* RandomElement(const std::vector<T>& list) const;

  std::vector<bool> fired_;  // scratch of the event walks
};

}  // namespace meander
