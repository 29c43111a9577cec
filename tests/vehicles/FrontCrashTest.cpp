// The one-hit crash rule, the end of a run and the health pick-up, with the real player car
// template in a small play scene.

#include <string>

#include "PlayFixture.h"
#include "platform/store/SettingsStore.h"
#include "state/Consts.h"
#include "state/Tags.h"
#include "vehicles/FrontCrash.h"
#include "vehicles/RacerController.h"
#include "vehicles/TrafficCar.h"

namespace meander::test {
namespace {

class FrontCrashTest : public PlayFixture {
 protected:
  FrontCrashTest() {
    BuildPlayScene();
    car = Spawn(vehicle_templates::kPlayerCar, Vec3(0.0f));
    crash = car->GetComponent<FrontCrash>();
    // Keep the shake's values where the crash leaves them.
    shake->SetEnabled(false);
    Step(10);  // started, settled on its wheels
  }
  /// Moves `block` to touch the car's nose.
  void IntoTheNose(GameObject* block) {
    // Far enough forward to overlap only the front of the car, and raised 1.5 to stay off the
    // road.
    block->transform().SetPosition(car->transform().position() + Vec3(0, 1.5f, 4.9f));
  }
  void ExpectNotCrashed() {
    EXPECT_TRUE(car);
    EXPECT_FALSE(crash->isFinishedGame);
    // Counts from the start of the test, so this helper suits only tests in which no crash has
    // sounded yet.
    EXPECT_EQ(crashSound->playCount(), 0);
    EXPECT_EQ(CountNamed(vehicle_templates::kWreck), 0);
  }

  // A handle turns false once its object is destroyed, which is how the tests see that the car was
  // wrecked. A raw pointer could not be asked.
  Handle<GameObject> car;
  Handle<FrontCrash> crash;
};

TEST_F(FrontCrashTest, EveryDeadlyTagWrecksTheCarOnce) {
  for (const std::string tag : tags::kDeadly) {
    // The first tag uses the car from the constructor. Each later one finds it wrecked by the tag
    // before and has to rebuild what the crash changed.
    if (!car) {
      // A run ends once; each tag gets a fresh one, which the new car finds at its start.
      scene().Destroy(&run->gameObject());
      run = scene().CreateObject("StageRun")->AddComponent<StageRun>();
      car = Spawn(vehicle_templates::kPlayerCar, Vec3(0.0f));
      crash = car->GetComponent<FrontCrash>();
      // The last tag's wreck and explosion must go, or the counts of 1 below would include them.
      scene().Destroy(scene().Find(vehicle_templates::kWreck));
      scene().Destroy(scene().Find(vehicle_templates::kExplosion));
      // The previous ending's routine would otherwise still be counted beside the new one.
      score->StopAllCoroutines();
      follow->isFinished = false;
      shake->rotateZ = shake->ShakeY = 0.0f;
      Step(10);
    }
    // The sound source is kept from tag to tag, so its count grows and is compared with the value
    // before the hit.
    int sounds = crashSound->playCount();
    // The block starts far off at z = 60 and spends a step there, so the contact begins in the
    // very step that is checked.
    GameObject* block = Block(tag, Vec3(0, 1.5f, 60));
    Step();
    IntoTheNose(block);
    Step();
    EXPECT_FALSE(car) << tag;
    EXPECT_EQ(crashSound->playCount(), sounds + 1) << tag;
    EXPECT_EQ(CountNamed(vehicle_templates::kWreck), 1) << tag;
    EXPECT_EQ(CountNamed(vehicle_templates::kExplosion), 1) << tag;
    EXPECT_EQ(shake->rotateZ, 21.0f) << tag;
    EXPECT_EQ(shake->ShakeY, 10.0f) << tag;
    EXPECT_EQ(score->runningRoutineCount(), 1u) << tag;  // Finished(false)
    EXPECT_TRUE(pause->isFinished()) << tag;
    EXPECT_TRUE(follow->isFinished) << tag;
    EXPECT_EQ(canvasSound->volume(), 0.0f) << tag;
    // The wreck that replaces the car must not carry the player's tag, or other code searching for
    // that tag would find it.
    EXPECT_EQ(scene().FindWithTag(tags::kPlayer), nullptr) << tag;
    scene().Destroy(block);
  }
}

TEST_F(FrontCrashTest, TwoDeadlyContactsInOneStepGiveOneEffect) {
  GameObject* a = Block(tags::kCar, Vec3(0, 1.5f, 60));
  GameObject* b = Block(tags::kBus, Vec3(0, 1.5f, 70));
  Step();
  IntoTheNose(a);
  // The second block touches the tail while the first touches the nose, so both contacts fall in
  // the same step.
  b->transform().SetPosition(car->transform().position() + Vec3(0, 1.5f, -4.9f));
  Step();
  EXPECT_FALSE(car);
  EXPECT_EQ(crashSound->playCount(), 1);
  EXPECT_EQ(CountNamed(vehicle_templates::kWreck), 1);
  EXPECT_EQ(CountNamed(vehicle_templates::kExplosion), 1);
  EXPECT_EQ(score->runningRoutineCount(), 1u);
}

TEST_F(FrontCrashTest, AWheelIsKnockedAwayAndIsNotDeadly) {
  GameObject* wheel =
      Spawn(vehicle_templates::kFlyingWheel, car->transform().position() + Vec3(0, 6, 0));
  // Keeps track of the wheel after it is destroyed, when the plain pointer may no longer be used.
  Handle<GameObject> w = wheel;
  StepSeconds(1.0);
  EXPECT_FALSE(w);
  ExpectNotCrashed();
}

TEST_F(FrontCrashTest, RoadAndUntaggedContactsDoNothing) {
  GameObject* block = Block("Untagged", Vec3(0, 1.5f, 60));
  Step();
  IntoTheNose(block);
  Step(30);  // the car has stood on the road all along
  ExpectNotCrashed();
}

TEST_F(FrontCrashTest, AfterAWinATruckChangesNothing) {
  crash->FinishGame(true);
  EXPECT_TRUE(crash->isFinishedGame);
  // The win starts one routine. The same count after the truck and after the second ending shows
  // that neither started another.
  EXPECT_EQ(score->runningRoutineCount(), 1u);
  GameObject* block = Block(tags::kTruck, Vec3(0, 1.5f, 60));
  Step();
  IntoTheNose(block);
  Step();
  EXPECT_TRUE(car);
  EXPECT_EQ(crashSound->playCount(), 0);
  EXPECT_EQ(CountNamed(vehicle_templates::kWreck), 0);
  EXPECT_EQ(score->runningRoutineCount(), 1u);
  crash->FinishGame(false);  // a second ending is ignored too
  EXPECT_EQ(score->runningRoutineCount(), 1u);
}

TEST_F(FrontCrashTest, WithoutShakeTheCameraIsLeftAlone) {
  crash->doShake = false;
  // Values other than the 21 and 10 a crash sets, so an overwrite would show.
  shake->rotateZ = 1.0f;
  shake->ShakeY = 0.8f;
  GameObject* block = Block(tags::kCar, Vec3(0, 1.5f, 60));
  Step();
  IntoTheNose(block);
  Step();
  EXPECT_FALSE(car);
  EXPECT_EQ(shake->rotateZ, 1.0f);
  EXPECT_EQ(shake->ShakeY, 0.8f);
}

TEST_F(FrontCrashTest, HealthComesFromTheUpgradeTableAndUnknownLevelsUseTheFirst) {
  struct Case {
    int level;
    int health;
  };
  // Levels 0, 2 and 4 are in the table and give 100, 140 and 180. Levels 5 and -3 lie outside it
  // and fall back to the first entry, 100.
  for (Case c : {Case{0, 100}, Case{2, 140}, Case{4, 180}, Case{5, 100}, Case{-3, 100}}) {
    SettingsStore::SetInt(Consts::KEY_CAR_ID, 1);
    // The key ends in the car id stored just above. Both are written before the spawn, so the new
    // car finds them when it starts.
    SettingsStore::SetInt("HealthUpgrade1", c.level);
    // Placed 200 ahead to keep it clear of the fixture's own car.
    GameObject* other = Spawn(vehicle_templates::kPlayerCar, Vec3(0, 0, 200));
    Step();
    auto* fc = other->GetComponent<FrontCrash>();
    EXPECT_EQ(fc->totalHealth, c.health) << c.level;
    EXPECT_EQ(fc->totalHealthTemp, c.health) << c.level;
    scene().Destroy(other);
    Step();
  }
}

TEST_F(FrontCrashTest, ARealisticCarThatFallsOffTheRoadLosesTheRunOnce) {
  // The fixture's car started under the default control setting, so it is replaced by one that
  // starts after the setting is stored.
  scene().Destroy(car.get());
  SettingsStore::SetInt(Consts::KEY_REALISTIC_CONTROL, 3);
  car = Spawn(vehicle_templates::kPlayerCar, Vec3(0.0f));
  crash = car->GetComponent<FrontCrash>();
  Step(10);
  ASSERT_EQ(car->GetComponent<RacerController>()->racerMode, RacerMode::Realistic);
  // A dip is not a fall.
  car->transform().SetPosition(Vec3(30, -5, 100));
  Step();
  ExpectNotCrashed();
  // A height of -5 left the run going and -25 ends it, so the limit lies between the two.
  car->transform().SetPosition(Vec3(30, -25, 100));
  Step();
  EXPECT_TRUE(crash->isFinishedGame);
  EXPECT_EQ(score->runningRoutineCount(), 1u);  // Finished(false)
  EXPECT_TRUE(pause->isFinished());
  // No wreck: nothing was hit, and the car falls on out of sight.
  EXPECT_TRUE(car);
  EXPECT_EQ(CountNamed(vehicle_templates::kWreck), 0);
  EXPECT_EQ(crashSound->playCount(), 0);
  // The car is still below the limit in these frames, yet no second ending may start.
  Step(5);
  EXPECT_EQ(score->runningRoutineCount(), 1u);
}

TEST_F(FrontCrashTest, PickUpRestoresHealthForThePlayerOnly) {
  GameObject* pickup = Spawn(vehicle_templates::kHealthPickup, Vec3(0, 0, 100));
  Handle<GameObject> p = pickup;
  GameObject* traffic = Spawn(vehicle_templates::kSedan, Vec3(0, 0, 140));
  Step();
  // The sedan is moved onto the pick-up, which has to survive five frames of contact with it.
  traffic->transform().SetPosition(Vec3(0, 0, 100));
  Step(5);
  EXPECT_TRUE(p);
  scene().Destroy(traffic);
  // The sedan must be gone before the player's car is put on the same spot, or the two would
  // collide.
  Step();
  // A low value, so that 100 afterwards can only come from the pick-up.
  crash->totalHealth = 7;
  car->transform().SetPosition(Vec3(0, 0, 100));
  Step(2);
  EXPECT_FALSE(p);
  EXPECT_EQ(crash->totalHealth, 100);
  ExpectNotCrashed();
}

}  // namespace
}  // namespace meander::test
