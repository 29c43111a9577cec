// Driver input: the joystick's dead band, the two control types, binding to the car, the boost
// request and the boost upgrade table.

#include "PlayFixture.h"
#include "platform/store/SettingsStore.h"
#include "state/Consts.h"
#include "vehicles/RacerController.h"

namespace meander::test {
namespace {

class InputSystemTest : public PlayFixture {
 protected:
  InputSystemTest() { BuildPlayScene(); }
  /// The player car, started and floating above the road so that only input moves it.
  RacerController* StartCar() {
    GameObject* car = Spawn(vehicle_templates::kPlayerCar, Vec3(0, 0, 0));
    car->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* racer = car->GetComponent<RacerController>();
    racer->StartGame();
    return racer;
  }
  void Stick(float h, float v) { world.input().SetScriptedJoystick(Vec2(h, v)); }
};

TEST_F(InputSystemTest, DeadBandLetsSteeringReturnAndTheEdgesSteer) {
  RacerController* car = StartCar();
  Step();  // the joystick is found at the end of the first frame
  struct Case {
    float h;
    float steer;  // after one frame of 1/30 s: Steer reaches h, SteerUp reaches 0
  };
  for (Case c : {Case{-1.0f, -1.0f}, Case{-0.25f, -0.25f}, Case{-0.2499f, 0.0f}, Case{0.0f, 0.0f},
                 Case{0.2499f, 0.0f}, Case{0.25f, 0.25f}, Case{0.6f, 0.6f}}) {
    car->steerInput = 0.5f;
    Stick(c.h, 0.0f);
    Step();
    EXPECT_NEAR(car->steerInput, c.steer, 1e-6f) << c.h;
    EXPECT_EQ(car->motorInput, 1.0f);
  }
}

TEST_F(InputSystemTest, AtShorterFramesSteeringEases) {
  RacerController* car = StartCar();
  Step();
  Stick(1.0f, 0.0f);
  Step(1, 1.0 / 120.0);  // t = 1/60 x 30 = 0.5
  EXPECT_NEAR(car->steerInput, 0.5f, 1e-5f);
  Stick(0.0f, 0.0f);
  Step(1, 1.0 / 240.0);  // t = 1/120 x 90 = 0.75
  EXPECT_NEAR(car->steerInput, 0.125f, 1e-5f);
}

TEST_F(InputSystemTest, KeyboardTypeSteersByKeysButTheJoystickStillSetsTheSpeed) {
  inputSystem->controllType = ControllType::Keyboard;
  RacerController* car = StartCar();
  Step();
  car->moveSpeed = 30.0f;
  Stick(1.0f, -1.0f);  // full right (ignored) and full brake (used)
  Step();
  EXPECT_EQ(car->steerInput, 0.0f);
  EXPECT_LT(car->moveSpeed, 30.0f);
  world.input().SetKeyHeld(Key::Right, true);
  Step();
  float axis = world.input().GetAxis("Horizontal");
  EXPECT_GT(axis, 0.0f);
  EXPECT_NEAR(car->steerInput, axis * (1.0f / 30.0f) * 30.0f * 2.0f, 1e-5f);
}

TEST_F(InputSystemTest, MobileTypeIgnoresTheKeyboardAxis) {
  RacerController* car = StartCar();
  Step();
  world.input().SetKeyHeld(Key::Right, true);
  Stick(0.0f, 0.0f);
  Step(10);
  EXPECT_EQ(car->steerInput, 0.0f);
}

TEST_F(InputSystemTest, AutoSwitchReadsTheKeyboardOnlyInTheFirstFrame) {
  inputSystem->controllType = ControllType::Keyboard;
  inputSystem->autoSwitch = true;
  RacerController* car = StartCar();
  world.input().SetKeyHeld(Key::Right, true);
  Stick(0.0f, 0.0f);
  Step();
  EXPECT_GT(car->steerInput, 0.0f);  // still Keyboard in the first frame
  EXPECT_EQ(inputSystem->controllType, ControllType::Mobile);
  Step();
  EXPECT_EQ(car->steerInput, 0.0f);
}

TEST_F(InputSystemTest, NothingHappensWithoutABoundCar) {
  GameObject* car = Spawn(vehicle_templates::kPlayerCar, Vec3(0, 0, 0));
  auto* racer = car->GetComponent<RacerController>();
  Stick(1.0f, 1.0f);
  Step(5);
  EXPECT_FALSE(inputSystem->carController);
  EXPECT_EQ(racer->steerInput, 0.0f);
  EXPECT_EQ(racer->motorInput, 0.0f);
  EXPECT_EQ(racer->moveSpeed, 0.0f);
  // Bound, then the car is wrecked: the input lets go of it.
  racer->StartGame();
  EXPECT_EQ(inputSystem->carController.get(), racer);
  scene().Destroy(car);
  Step();
  EXPECT_FALSE(inputSystem->carController);
}

TEST_F(InputSystemTest, SpaceAsksForABoostThatNeverStarts) {
  RacerController* car = StartCar();
  Step();
  world.input().TapKey(Key::Space);
  Step();
  EXPECT_FALSE(car->Boost);
  EXPECT_EQ(inputSystem->runningRoutineCount(), 0u);
  EXPECT_FALSE(car->boostParticle1->emitting);
}

TEST_F(InputSystemTest, BoostUpgradeLevelOutsideTheTableUsesTheFirstEntry) {
  struct Case {
    int level;  // stored for car 2
    float value;
  };
  for (Case c : {Case{0, 1.0f}, Case{1, 1.5f}, Case{2, 1.0f}, Case{-1, 1.0f}, Case{99, 1.0f}}) {
    SettingsStore::SetInt(Consts::KEY_CAR_ID, 2);
    SettingsStore::SetInt("BoostUpgrade2", c.level);
    auto* is = scene().CreateObject("Input")->AddComponent<InputSystem>();
    is->boostUpgrade = {1.0f, 1.5f};
    Step();
    EXPECT_EQ(is->boostValueReducer, c.value) << c.level;
    scene().Destroy(&is->gameObject());
  }
}

}  // namespace
}  // namespace meander::test
