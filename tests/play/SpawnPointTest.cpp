// The course spawner: the stage record and the goal marker, the start of the run, and the course
// events by distance (gimmicks, oncoming cars, mob cars, obstacles).

#include <algorithm>
#include <vector>

#include "CourseFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/store/SettingsStore.h"
#include "state/Consts.h"
#include "state/Road.h"
#include "state/Tags.h"
#include "vehicles/CameraFollow.h"
#include "vehicles/CarGimmickName.h"

namespace meander::test {
namespace {

// Compares floats exactly, so it holds only for an x taken unchanged from the lane table. A
// position that had been through arithmetic could miss by a rounding error.
bool OnALane(float x) {
  return std::find(road::kLaneX.begin(), road::kLaneX.end(), x) != road::kLaneX.end();
}

using G = TrafficCar::CarGimmick;

// A test writes its stage data, selects the stage with Play and then calls BuildSpawner, in that
// order, because the spawner has its record as soon as it is built. Start begins the run, and
// Drive moves the player's car along z, which is the distance that makes course events due.
class SpawnPointTest : public CourseFixture {
 protected:
  /// Starts the run and lets the cars start.
  void Start() {
    spawn->StartGame();
    Step();
  }
  /// Moves the player's car, with the meander car 30 ahead of it so that it never boosts.
  void Drive(float z, float x = 0.0f) {
    // The meander car is moved first, so the gap is already right when DriveTo moves the player.
    // The check is needed because a run can have no meander car, as when its template is missing.
    if (spawn->meanderCar) spawn->meanderCar->transform().SetPosition(Vec3(0, 0, z + 30.0f));
    DriveTo(z, x);
  }
  // Needs a live meander car: the handle is used without a check, so call this only after the run
  // has started with one.
  G Gimmick() { return spawn->meanderCar->GetComponent<TrafficCar>()->carGimmick; }
};

TEST_F(SpawnPointTest, LoadsItsStageRecordAndPlacesTheGoalMarker) {
  // The level holds another stage before the wanted one and a second record of stage 5 after it. A
  // goal of 100 would mean the stage number was ignored, and 5 that the last match won.
  WriteLevel(2,
             R"({"stages": [{"stage": 4, "goal": 100},
                            {"stage": 5, "background": "Test", "bgm": "jungle", "goal": 900,
                             "mobcar": 1,
                             "gimmicks": [{"name": "RANDOM_STEERING", "distanceToTrigger": 10}],
                             "obstacles": [{"name": "TRAFFIC_SIGN", "distanceToTrigger": 20}]},
                            {"stage": 5, "goal": 5}]})");
  Play(2, 5);
  BuildSpawner();
  ASSERT_NE(spawn->GetStageData(), nullptr);
  EXPECT_EQ(spawn->GetStageData()->bgm, "jungle");
  EXPECT_EQ(spawn->GetGoalDistance(), 900);  // the first record of stage 5
  // Only z comes from the record; x and y are the marker's own, the same 3 and 1 that it keeps
  // when there is no stage record.
  EXPECT_EQ(goal->transform().position(), Vec3(3.0f, 1.0f, 900.0f));
  ASSERT_EQ(spawn->listGimmicks.size(), 1u);
  EXPECT_EQ(spawn->listObstacles.size(), 1u);
  Step(5);
  EXPECT_EQ(spawn->GetCurrentDistance(), 0);
  EXPECT_EQ(CountNamed("TestPlayer"), 0);
  EXPECT_EQ(CountNamed("TestCar"), 0);
  EXPECT_EQ(spawn->listGimmicks.size(), 1u);  // nothing fires before the run starts
}

TEST_F(SpawnPointTest, WithoutAStageRecordTheStageHasNoCourseAndOneErrorIsLogged) {
  struct Case {
    const char* what;
    bool writeFile;
  };
  for (Case c : {Case{"no level file", false}, Case{"no record of the stage", true}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(content.File("data/level3.json"));
    // The file holds stage 2 while stage 7 is played. Its record has a mob car and an oncoming
    // car, so falling back to it by mistake would put cars on the course below.
    if (c.writeFile) WriteStage(3, 2, 700, 1, R"({"name": "OPPOSITE_DIRECTION"})", "");
    Play(3, 7);
    // Clears what was logged before, so that the count of one error belongs to this spawner alone.
    logs.Clear();
    BuildSpawner();
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
    EXPECT_TRUE(logs.Contains("no course data for level 3 stage 7"));
    EXPECT_EQ(spawn->GetStageData(), nullptr);
    EXPECT_EQ(spawn->GetGoalDistance(), 0);
    EXPECT_EQ(goal->transform().position(), Vec3(3.0f, 1.0f, 0.0f));
    EXPECT_TRUE(spawn->listGimmicks.empty());
    Start();
    // Drives past 100, 501 and 1001, the distances at which mob cars come on a stage that has
    // them, so a spawner with a leftover course would show itself.
    for (float z = 0; z <= 1200; z += 10)
      Drive(z);
    EXPECT_EQ(CountNamed("TestCar"), 0);
    for (const auto& o : scene().objects())
      scene().Destroy(o.get());
    Step();
  }
}

TEST_F(SpawnPointTest, StartGameMakesTheChosenCarAtTheStartAndTheMeanderCarThirtyAhead) {
  world.templates().Register("OtherPlayer", [](GameObject& root) { root.SetTag(tags::kPlayer); });
  struct Case {
    // The stored number is an index into the spawner's car list. TestPlayer is at 0 and the car
    // added below is at 1, so 2 lies past the end and -1 before the start. Both fall back to the
    // first car, as does a missing setting.
    int stored;  // -100: nothing stored
    const char* expected;
  };
  for (Case c : {Case{-100, "TestPlayer"}, Case{1, "OtherPlayer"}, Case{2, "TestPlayer"},
                 Case{-1, "TestPlayer"}}) {
    SCOPED_TRACE(c.stored);
    // A fresh store for each case, so that no car choice is carried over from the one before.
    SettingsStore::OpenInMemory();
    if (c.stored != -100) SettingsStore::SetInt(Consts::KEY_CAR_ID, c.stored);
    WriteStage(1, 1, 500, 0, "", "");
    Play(1, 1);
    // The camera and the score manager are present before the run starts, so the test can check
    // that StartGame hands the new car to both.
    auto* follow = scene().CreateObject("Rig")->AddComponent<CameraFollow>();
    auto* score = scene().CreateObject("Score")->AddComponent<ScoreManager>();
    // An off-origin start on all three axes shows that the cars are placed relative to the
    // spawner: the player at z 5 and the meander car at 5 + 30 = 35, with the same x and y.
    BuildSpawner(Vec3(1.0f, 2.0f, 5.0f));
    spawn->cars.push_back(world.LoadTemplate("OtherPlayer"));
    // There is no Step before the checks, so they see what StartGame itself has done, before any
    // car has had a frame to move.
    spawn->StartGame();
    ASSERT_TRUE(spawn->myCar);
    EXPECT_EQ(spawn->myCar->name(), c.expected);
    EXPECT_EQ(spawn->myCar->transform().position(), Vec3(1.0f, 2.0f, 5.0f));
    EXPECT_EQ(spawn->myCar->transform().rotation(), math::Identity());
    EXPECT_EQ(follow->target, spawn->myCar);
    EXPECT_EQ(score->player, spawn->myCar);
    ASSERT_TRUE(spawn->meanderCar);
    EXPECT_EQ(spawn->meanderCar->transform().position(), Vec3(1.0f, 2.0f, 35.0f));
    for (GameObject* o : {spawn->myCar.get(), spawn->meanderCar.get(), &spawn->gameObject(),
                          &follow->gameObject(), &score->gameObject(), goal.get()})
      scene().Destroy(o);
    Step();
  }
}

TEST_F(SpawnPointTest, StandInsShowTheChosenCarsLooksAndAreNeverTakenForTheCars) {
  // Each template shows its own mesh, so the copy tells which car it copies.
  MeshRef sedan = ProceduralMesh::Share(ProceduralMesh::Box(Vec3(2.0f, 1.0f, 4.0f)));
  MeshRef van = ProceduralMesh::Share(ProceduralMesh::Box(Vec3(2.0f, 2.0f, 5.0f)));
  MeshRef meander = ProceduralMesh::Share(ProceduralMesh::Box(Vec3(2.0f, 1.5f, 4.5f)));
  auto car = [](MeshRef look, bool isPlayer) {
    return [look, isPlayer](GameObject& root) {
      root.SetTag(isPlayer ? tags::kPlayer : tags::kCar);
      if (isPlayer) {
        root.AddComponent<FrontCrash>();
      } else {
        root.AddComponent<TrafficCar>()->isActive = true;
        root.AddComponent<MeanderTraffic>();
      }
      root.scene().CreateObject("Body", &root)->AddComponent<MeshRenderer>()->mesh = look;
    };
  };
  world.templates().Register("SedanLook", car(sedan, true));
  world.templates().Register("VanLook", car(van, true));
  world.templates().Register("MeanderLook", car(meander, false));
  struct Case {
    int stored;
    MeshRef expected;
  };
  for (const Case& c : {Case{0, sedan}, Case{1, van}, Case{7, sedan}}) {
    SCOPED_TRACE(c.stored);
    SettingsStore::SetInt(Consts::KEY_CAR_ID, c.stored);
    WriteStage(1, 1, 500, 0, "", "");
    Play(1, 1);
    BuildSpawner(Vec3(0.0f, 0.0f, 2.0f));
    spawn->cars = {world.LoadTemplate("SedanLook"), world.LoadTemplate("VanLook")};
    spawn->meanderTrafficCar = world.LoadTemplate("MeanderLook");
    spawn->PlaceStandIns();
    spawn->PlaceStandIns();  // once is enough
    Step(3);
    EXPECT_EQ(CountNamed("PlayerCarAtStart"), 1);
    EXPECT_EQ(CountNamed("MeanderCarAtStart"), 1);
    ASSERT_TRUE(spawn->myCarStandIn);
    ASSERT_TRUE(spawn->meanderCarStandIn);
    EXPECT_EQ(spawn->myCarStandIn->GetComponentInChildren<MeshRenderer>()->mesh, c.expected);
    EXPECT_EQ(spawn->meanderCarStandIn->GetComponentInChildren<MeshRenderer>()->mesh, meander);
    // Nothing looks for them as cars: no player, no traffic, nothing that crashes or drives.
    EXPECT_EQ(scene().FindWithTag(tags::kPlayer), nullptr);
    EXPECT_EQ(scene().FindWithTag(tags::kCar), nullptr);
    EXPECT_EQ(scene().FindFirst<TrafficCar>(), nullptr);
    EXPECT_EQ(scene().FindFirst<FrontCrash>(), nullptr);
    EXPECT_EQ(spawn->GetCurrentDistance(), 0);
    spawn->StartGame();
    ASSERT_TRUE(spawn->myCar);
    EXPECT_EQ(spawn->myCar->GetComponentInChildren<MeshRenderer>()->mesh, c.expected);
    Step();
    EXPECT_EQ(CountNamed("PlayerCarAtStart") + CountNamed("MeanderCarAtStart"), 0);
    for (const auto& o : scene().objects())
      scene().Destroy(o.get());
    Step();
  }
}

TEST_F(SpawnPointTest, DueEventsFireInListOrderAndTheLastGimmickStays) {
  // Two gimmicks share distance 50 on purpose. Both fire in the same frame, THROW_RUBBISH and then
  // NORMAL, so NORMAL is what remains and the list drops from 5 to 3.
  WriteStage(1, 3, 900, 0,
             R"({"name": "THROW_RUBBISH", "distanceToTrigger": 50},
                {"name": "NORMAL", "distanceToTrigger": 50},
                {"name": "STOP_SUDDENLY", "distanceToTrigger": 60},
                {"name": "throw_rubbish", "distanceToTrigger": 70},
                {"name": "OPPOSITE_DIRECTION", "distanceToTrigger": 80})",
             R"({"name": "TRAFFIC_SIGN", "distanceToTrigger": 50})");
  Play(1, 3);
  BuildSpawner();
  Start();
  Drive(49.0f);
  EXPECT_EQ(spawn->listGimmicks.size(), 5u);
  EXPECT_EQ(CountNamed("TestSign"), 0);
  Drive(50.0f);
  EXPECT_EQ(Gimmick(), G::NORMAL);
  EXPECT_EQ(spawn->listGimmicks.size(), 3u);
  EXPECT_EQ(CountNamed("TestSign"), 1);  // a gimmick and an obstacle of one distance: one frame
  Drive(60.0f);
  EXPECT_EQ(Gimmick(), G::STOP_SUDDENLY);
  // Jumps over 70 without ever standing on it: an event is due once its distance is reached or
  // passed, so a fast car cannot skip one.
  Drive(75.0f);
  EXPECT_EQ(Gimmick(), G::STOP_SUDDENLY);     // a name in the wrong case does nothing ...
  EXPECT_EQ(spawn->listGimmicks.size(), 1u);  // ... and is used up
  Drive(80.0f);
  EXPECT_TRUE(spawn->listGimmicks.empty());
  // The oncoming car came at 80. With no mob cars on this stage, a second TestCar here could only
  // be the same event fired again.
  Drive(200.0f);
  EXPECT_EQ(CountNamed("TestCar"), 1);  // events never fire twice
}

TEST_F(SpawnPointTest, AnEventAtDistanceZeroFiresOnTheFirstFrameAfterStartGame) {
  WriteStage(1, 2, 900, 0, R"({"name": "SPIN_DRIVE", "distanceToTrigger": 0})", "");
  Play(1, 2);
  BuildSpawner();
  // The distance is already 0 in these frames, so the event would be due by distance alone. It has
  // to wait for StartGame as well.
  Step(3);
  spawn->StartGame();
  Step();
  EXPECT_EQ(Gimmick(), G::SPIN_DRIVE);
  EXPECT_TRUE(spawn->listGimmicks.empty());
}

TEST_F(SpawnPointTest, CarGimmicksWaitForTheMeanderCarButOncomingCarsDoNot) {
  WriteStage(1, 2, 900, 0,
             R"({"name": "SPIN_DRIVE", "distanceToTrigger": 0},
                {"name": "OPPOSITE_DIRECTION", "distanceToTrigger": 0})",
             "");
  Play(1, 2);
  BuildSpawner();
  // An empty template leaves the run without a meander car, so there is nothing for SPIN_DRIVE to
  // act on.
  spawn->meanderTrafficCar = Prefab();
  Start();
  Step(3);
  EXPECT_EQ(CountNamed("TestCar"), 1);
  // SPIN_DRIVE is due but stays in the list instead of being used up. It stands before the
  // oncoming car and does not hold it back: a waiting event is passed over, not queued behind.
  ASSERT_EQ(spawn->listGimmicks.size(), 1u);
  EXPECT_EQ(spawn->listGimmicks.front().name, "SPIN_DRIVE");
}

TEST_F(SpawnPointTest, MobCarsComeAtOneHundredFiveHundredOneAndOneThousandOne) {
  struct Case {
    int mobcar;
    std::vector<int> at;
  };
  // The stage's mobcar number caps how many of the three distances bring a car: 3 gives all of
  // them, 1 only the first at 100, and 0 none.
  for (const Case& c : {Case{3, {100, 501, 1001}}, Case{0, {}}, Case{1, {100}}}) {
    SCOPED_TRACE(c.mobcar);
    WriteStage(1, 4, 3000, c.mobcar, "", "");
    Play(1, 4);
    BuildSpawner(Vec3(0.0f, 0.5f, 0.0f));
    Start();
    std::vector<int> seen;
    int cars = 0;
    // Advances one unit at a time so that seen holds the exact distance of each arrival. Larger
    // steps would blur the difference between 500 and 501.
    for (int z = 0; z <= 2000; ++z) {
      Drive(static_cast<float>(z));
      if (CountNamed("TestCar") > cars) {
        cars = CountNamed("TestCar");
        seen.push_back(z);
        GameObject* car = LastNamed("TestCar");
        EXPECT_EQ(car->transform().position().y, 0.5f);
        // The car appears 400 ahead of the player, not of the spawner: the one due at 100 stands
        // at z 500. Its height is the spawner's.
        EXPECT_EQ(car->transform().position().z, static_cast<float>(z) + 400.0f);
        EXPECT_EQ(car->transform().rotation(), math::Identity());  // driving the player's way
        EXPECT_TRUE(car->GetComponent<TrafficCar>()->isActive);
      }
    }
    EXPECT_EQ(seen, c.at);
    // The spawner's own tally must agree with the cars that were seen, since it is what the cap is
    // held against.
    EXPECT_EQ(spawn->addedMobCar, c.mobcar);
    for (const auto& o : scene().objects())
      scene().Destroy(o.get());
    Step();
  }
}

TEST_F(SpawnPointTest, OncomingCarsComeFourHundredAheadFacingThePlayer) {
  WriteStage(1, 5, 900, 0,
             R"({"name": "OPPOSITE_DIRECTION", "distanceToTrigger": 10},
                {"name": "TURN_HEADLIGHT", "distanceToTrigger": 20})",
             "");
  Play(1, 5);
  BuildSpawner(Vec3(0.0f, 0.5f, 0.0f));
  Start();
  // One car per event: at 10 it stands at z 410, and at 20 at z 420. The lane is picked among
  // several, so the test asks only that x is one of them.
  for (int z : {10, 20}) {
    Drive(static_cast<float>(z));
    GameObject* car = LastNamed("TestCar");
    ASSERT_NE(car, nullptr);
    const Vec3 p = car->transform().position();
    EXPECT_TRUE(OnALane(p.x)) << p.x;
    EXPECT_EQ(p.y, 0.5f);
    EXPECT_EQ(p.z, static_cast<float>(z) + 400.0f);
    // A forward z of -1 means the car is turned half round. The tolerance is for the rounding in
    // the rotation.
    EXPECT_NEAR(car->transform().forward().z, -1.0f, 1e-5f);
    auto* traffic = car->GetComponent<TrafficCar>();
    EXPECT_TRUE(traffic->isActive);
    // Both events bring an oncoming car; TURN_HEADLIGHT, at 20, differs in having both headlights
    // on.
    const float lights = z == 20 ? 1.0f : 0.0f;
    EXPECT_EQ(traffic->headlightLeft->intensity, lights);
    EXPECT_EQ(traffic->headlightRight->intensity, lights);
  }
}

TEST_F(SpawnPointTest, ObstaclesArePlacedByName) {
  // The last name is not one the spawner places. The list must still be empty afterwards, so an
  // unknown obstacle is used up rather than tried again every frame.
  const char* obstacles = R"({"name": "TREE_ON_STREET", "distanceToTrigger": 10},
                             {"name": "TRASH_BAG", "distanceToTrigger": 10},
                             {"name": "TRAFFIC_SIGN", "distanceToTrigger": 10},
                             {"name": "CONSTRUCTION_SITE", "distanceToTrigger": 10},
                             {"name": "SINKHOLE", "distanceToTrigger": 10})";
  for (float side : {14.0f, -14.0f}) {
    SCOPED_TRACE(side);
    WriteStage(1, 6, 900, 0, "", obstacles);
    Play(1, 6);
    BuildSpawner(Vec3(0.0f, 5.0f, 0.0f));
    // With a single entry the pick is certain, so the exact x can be checked. Trees and signs both
    // take their side from this list.
    spawn->positionXOfTrafficSign = {side};
    Start();
    // Stops at 12 although the events are due at 10, to show that the offsets count from where the
    // player is: 12 + 250 = 262 for the tree, the sign and the site, and 12 + 100 = 112 for the
    // bag.
    Drive(12.0f);
    EXPECT_TRUE(spawn->listObstacles.empty());
    GameObject* tree = LastNamed("TestTree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->transform().position(), Vec3(side, 5.0f, 262.0f));
    // On the right the tree leans over the road; on the left it keeps its own rotation.
    const Quat tilted = math::AngleAxis(10.0f, Vec3(0, 0, 1));
    const Quat own = world.LoadTemplate("TestTree").rotation();
    // Compares the quaternions by component, so the same rotation written with the opposite sign
    // would count as different.
    EXPECT_LT(glm::length(tree->transform().rotation() - (side > 0 ? tilted : own)), 1e-5f);
    GameObject* sign = LastNamed("TestSign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->transform().position(), Vec3(side, 5.0f, 262.0f));
    EXPECT_LT(glm::length(sign->transform().rotation() - world.LoadTemplate("TestSign").rotation()),
              1e-5f);
    GameObject* bag = LastNamed("TestBag");
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->transform().position(), Vec3(0.0f, 0.0f, 112.0f));  // on the road surface
    EXPECT_LT(glm::length(bag->transform().rotation() - world.LoadTemplate("TestBag").rotation()),
              1e-5f);
    GameObject* site = LastNamed("TestSite");
    ASSERT_NE(site, nullptr);
    const Vec3 p = site->transform().position();
    EXPECT_TRUE(OnALane(p.x)) << p.x;
    EXPECT_EQ(p.y, 5.0f);
    EXPECT_EQ(p.z, 262.0f);
    for (const auto& o : scene().objects())
      scene().Destroy(o.get());
    Step();
  }
}

TEST_F(SpawnPointTest, EmptyTemplateOrPositionListsPlaceNothing) {
  WriteStage(1, 7, 900, 2, R"({"name": "OPPOSITE_DIRECTION", "distanceToTrigger": 10})",
             R"({"name": "TRAFFIC_SIGN", "distanceToTrigger": 10},
                {"name": "TREE_ON_STREET", "distanceToTrigger": 10},
                {"name": "CONSTRUCTION_SITE", "distanceToTrigger": 10})");
  Play(1, 7);
  BuildSpawner();
  // The lists are emptied after the spawner is built and before the run starts, so the events are
  // loaded as usual and find nothing to choose from when they fire. An unguarded pick from an
  // empty list would read out of bounds.
  spawn->trafficCarPrefabs.clear();
  spawn->trafficSignPrefabs.clear();
  spawn->positionXOfTrafficSign.clear();
  spawn->positionXOfLane.clear();
  Start();
  // Runs past 501, so both mob cars of this stage come due with no template to make them from,
  // besides the events at 10.
  for (float z = 0; z < 700; z += 5)
    Drive(z);
  EXPECT_EQ(CountNamed("TestCar") + CountNamed("TestSign") + CountNamed("TestTree") +
                CountNamed("TestSite"),
            0);
  // Events that could place nothing are used up all the same; they do not stay to be retried.
  EXPECT_TRUE(spawn->listGimmicks.empty());
  EXPECT_TRUE(spawn->listObstacles.empty());
}

TEST_F(SpawnPointTest, CourseDistanceRoundsHalvesToEvenAndIsZeroWithoutACar) {
  WriteStage(1, 8, 900, 0, R"({"name": "OPPOSITE_DIRECTION", "distanceToTrigger": 100})", "");
  Play(1, 8);
  BuildSpawner();
  Start();
  struct Case {
    float z;
    int distance;
  };
  // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4 and 99.5 to 100. Rounding halves up would
  // give 3 for the first, and cutting the fraction off would give 99 for the last, one short of
  // the event at 100.
  for (Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-0.5f, 0}, Case{7.49f, 7}, Case{99.5f, 100}}) {
    spawn->myCar->transform().SetPosition(Vec3(0, 0, c.z));
    EXPECT_EQ(spawn->GetCurrentDistance(), c.distance) << c.z;
  }
  // The last case left the car at a distance of 100, where the oncoming car is due, but no frame
  // has passed since. Destroying the car before the next Step is what makes the zero count below a
  // real check.
  scene().Destroy(spawn->myCar.get());
  Step(2);
  EXPECT_EQ(spawn->GetCurrentDistance(), 0);
  Step(10);
  EXPECT_EQ(CountNamed("TestCar"), 0);  // a wrecked player's course fires nothing more
}

TEST(CarGimmickNameTest, NamesMatchExactlyAndCaseSensitively) {
  struct Case {
    const char* name;
    int value;  // -1: no car gimmick
  };
  // The numbers pin the order of the enum as well as the names. Near misses are refused: another
  // case, a trailing space, an empty name. The last two are course events that bring oncoming
  // cars, so they are valid in a stage's gimmick list without being car gimmicks.
  for (Case c : {Case{"NORMAL", 0}, Case{"RANDOM_STEERING", 1}, Case{"STOP_SUDDENLY", 2},
                 Case{"CHANGE_LANE_SUDDENLY", 3}, Case{"THROW_RUBBISH", 4},
                 Case{"GO_BACK_SUDDENLY", 5}, Case{"STOPPING", 6}, Case{"SPIN_DRIVE", 7},
                 Case{"FLYING_WHEEL", 8}, Case{"Throw_Rubbish", -1}, Case{"NORMAL ", -1},
                 Case{"", -1}, Case{"OPPOSITE_DIRECTION", -1}, Case{"TURN_HEADLIGHT", -1}}) {
    auto g = CarGimmickName::Parse(c.name);
    if (c.value < 0) {
      EXPECT_FALSE(g) << c.name;
    } else {
      // Must be an ASSERT: the lines below read the parsed value, which is not there if the name
      // was refused.
      ASSERT_TRUE(g) << c.name;
      EXPECT_EQ(static_cast<int>(*g), c.value);
      // Turning the value back into text must give the same name, so the two directions cannot
      // drift apart.
      EXPECT_STREQ(CarGimmickName::Name(*g), c.name);
    }
  }
}

}  // namespace
}  // namespace meander::test
