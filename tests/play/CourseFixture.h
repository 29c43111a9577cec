#pragma once
// A small course for the stage-play tests: level files written into a content directory of the
// test's own, the playing level and stage stored, and plain templates for everything the
// spawner creates, so the tests can put the player's car exactly where they want it.

#include <filesystem>
#include <fstream>
#include <string>

#include "menus/PauseMenu.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/resources/Resources.h"
#include "play/ScoreManager.h"
#include "play/SpawnPoint.h"
#include "state/GameController.h"
#include "state/Tags.h"
#include "support/EngineAccess.h"
#include "support/TestWorld.h"
#include "vehicles/FrontCrash.h"
#include "vehicles/MeanderTraffic.h"
#include "vehicles/TrafficCar.h"

namespace meander::test {

class CourseFixture : public WorldTest {
 protected:
  CourseFixture() {
    Resources::SetContentDir(content.path());
    std::filesystem::create_directories(content.File("data"));
    auto& t = world.templates();
    // The player's car: no physics, so the tests move it where they like.
    t.Register("TestPlayer", [](GameObject& root) {
      root.SetTag(tags::kPlayer);
      root.AddComponent<FrontCrash>();
    });
    t.Register("TestMeander", [](GameObject& root) {
      root.SetTag(tags::kCar);
      root.AddComponent<TrafficCar>()->isActive = true;
      root.AddComponent<MeanderTraffic>();
    });
    t.Register("TestCar", [](GameObject& root) {
      root.SetTag(tags::kCar);
      auto* car = root.AddComponent<TrafficCar>();
      car->headlightLeft = root.scene().CreateObject("L", &root)->AddComponent<Light>();
      car->headlightRight = root.scene().CreateObject("R", &root)->AddComponent<Light>();
      car->headlightLeft->intensity = 0.5f;
      car->headlightRight->intensity = 0.5f;
    });
    // Stored turned, to show which placements keep the template's rotation.
    t.Register(
        "TestSign", [](GameObject& root) { root.SetTag(tags::kObstacle); }, Vec3(0.0f),
        math::Euler(0, 30, 0));
    t.Register(
        "TestTree", [](GameObject& root) { root.SetTag(tags::kObstacle); }, Vec3(0.0f),
        math::Euler(0, 45, 0));
    t.Register("TestSite", [](GameObject& root) { root.SetTag(tags::kObstacle); });
    t.Register(
        "TestBag", [](GameObject& root) { root.SetTag(tags::kObstacle); }, Vec3(0.0f),
        math::Euler(0, 20, 0));
  }

  /// Writes "data/level{level}.json" of the test's content directory.
  void WriteLevel(int level, const std::string& json) {
    std::ofstream(content.File("data/level" + std::to_string(level) + ".json")) << json;
  }
  /// A level file with one stage record.
  void WriteStage(int level, int stage, int goalDistance, int mobcar, const std::string& gimmicks,
                  const std::string& obstacles) {
    WriteLevel(level, "{\"stages\": [{\"stage\": " + std::to_string(stage) +
                          ", \"background\": \"Test\", \"bgm\": \"desert\", \"mobcar\": " +
                          std::to_string(mobcar) + ", \"goal\": " + std::to_string(goalDistance) +
                          ", \"gimmicks\": [" + gimmicks + "], \"obstacles\": [" + obstacles +
                          "]}]}");
  }
  static void Play(int level, int stage) {
    GameController::GetInstance()->SetPlayingLevel(level);
    GameController::GetInstance()->SetPlayingStage(stage);
  }

  /// The spawner with the test templates; its fields are set before it wakes, as a scene
  /// builder sets them.
  SpawnPoint* BuildSpawner(Vec3 at = Vec3(0.0f)) {
    EngineAccess::BeginConstruction(scene());
    goal = scene().CreateObject("GoalMark");
    goal->transform().SetPosition(Vec3(3.0f, 1.0f, 0.0f));
    GameObject* holder = scene().CreateObject("SpawnPoint");
    holder->transform().SetPosition(at);
    auto* s = holder->AddComponent<SpawnPoint>();
    s->cars = {world.LoadTemplate("TestPlayer")};
    s->trafficCarPrefabs = {world.LoadTemplate("TestCar")};
    s->trafficSignPrefabs = {world.LoadTemplate("TestSign")};
    s->treePrefabs = {world.LoadTemplate("TestTree")};
    s->constructionSitePrefab = world.LoadTemplate("TestSite");
    s->trashBagPrefab = world.LoadTemplate("TestBag");
    s->meanderTrafficCar = world.LoadTemplate("TestMeander");
    s->goalMarkObject = goal;
    EngineAccess::EndConstruction(scene());
    spawn = s;
    return s;
  }

  /// Live objects made from the template `name`.
  int CountNamed(const std::string& name) {
    int n = 0;
    for (const auto& o : scene().objects())
      n += (!o->IsDestroyed() && o->name() == name) ? 1 : 0;
    return n;
  }
  GameObject* LastNamed(const std::string& name) {
    GameObject* last = nullptr;
    for (const auto& o : scene().objects()) {
      if (!o->IsDestroyed() && o->name() == name) last = o.get();
    }
    return last;
  }
  /// Puts the player's car at course position `z` (x 0) and runs a frame.
  void DriveTo(float z, float x = 0.0f) {
    spawn->myCar->transform().SetPosition(Vec3(x, 0.0f, z));
    Step();
  }

  TempDir content;
  Handle<GameObject> goal;
  Handle<SpawnPoint> spawn;
};

}  // namespace meander::test
