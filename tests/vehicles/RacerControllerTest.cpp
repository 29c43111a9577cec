// The player car's driving component: the speed ramp, sideways moves and limits, the driving
// model choice, the realistic model's forces and wheels, and the garage.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/store/SettingsStore.h"
#include "platform/time/Time.h"
#include "state/Consts.h"
#include "state/Road.h"
#include "state/Tags.h"
#include "vehicles/RacerController.h"

namespace meander::test {
namespace {

// Drives a real player car through the scene one frame at a time and reads back its position,
// body, wheels and sounds. A test makes a car from a template, sets its inputs or calls
// updateSpeed directly, steps the world and compares the result with hand-worked numbers. Stored
// settings and the loaded scene must be in place before the car is spawned, because the driving
// model and the garage check are settled at creation. Creation also sets the shared time scale to
// 2, which the frame arithmetic relies on. updateSpeed acts only after StartGame, while steering
// works without it.
class RacerControllerTest : public PlayFixture {
 protected:
  /// A car of top value `top` with `wheels` wheel colliders, floating (no gravity) so that only
  /// the component moves it.
  RacerController* MakeCar(float top, int wheels = 0) {
    // Both parameters are captured by value because the builder runs later, inside Spawn. Each
    // call registers the name again with its own numbers, so a table of cases can ask for a
    // different car every time.
    world.templates().Register("TestCar", [top, wheels](GameObject& root) {
      root.SetTag(tags::kPlayer);
      auto* rb = root.AddComponent<Rigidbody>();
      rb->SetUseGravity(false);
      auto* racer = root.AddComponent<RacerController>();
      racer->moveSpeed = top;
      racer->maxPower = 50.0f;
      racer->maxSteer = 20.0f;
      racer->carBody = root.scene().CreateObject("Body", &root);
      for (int i = 0; i < wheels; ++i) {
        GameObject* w = root.scene().CreateObject("WheelCollider" + std::to_string(i), &root);
        // Wheels 0 and 1 sit in front (z 2) and 2 and 3 behind (z -2), even ones on the left. The
        // realistic model's test relies on this order to tell steered wheels from driven ones.
        w->transform().SetLocalPosition(Vec3(i % 2 ? 1.0f : -1.0f, 1.0f, i < 2 ? 2.0f : -2.0f));
        racer->wheel_Colliders.push_back(w->AddComponent<WheelCollider>());
        racer->wheel_Transforms.push_back(root.scene().CreateObject("Wheel", &root));
      }
      for (const char* name : {"Flame1", "Flame2"}) {
        // The conditional below picks the field to fill: the first emitter finds boostParticle1
        // empty and goes there, the second finds it taken and goes to boostParticle2.
        auto* e = root.scene().CreateObject(name, &root)->AddComponent<ParticleEmitter>();
        (racer->boostParticle1 ? racer->boostParticle2 : racer->boostParticle1) = e;
      }
    });
    GameObject* car = Spawn("TestCar", Vec3(0.0f));
    return car->GetComponent<RacerController>();
  }
};

// The template writes the top value into moveSpeed; creation moves it to maxStartSpeed and leaves
// moveSpeed at 0, with no frame in between. Other tests therefore set moveSpeed again by hand when
// they need a car already at speed.
TEST_F(RacerControllerTest, CreationSetsTimeScaleTwoAndKeepsTheTopValue) {
  RacerController* car = MakeCar(40.0f);
  EXPECT_EQ(Time::timeScale(), 2.0f);
  EXPECT_EQ(car->maxStartSpeed, 40.0f);
  EXPECT_EQ(car->moveSpeed, 0.0f);
  EXPECT_FALSE(car->isStartGame);
}

TEST_F(RacerControllerTest, UpdateSpeedFollowsTheStickTable) {
  struct Case {
    float top;
    float from;
    float stick;
    float expected;
  };
  const float dt = 1.0f / 30.0f;  // a frame of 1/60 s at time scale 2
  // With top 40, one call changes the speed by 40 x 2 / 30, about 2.67, when accelerating or
  // braking hard, and by 40 x 0.25 / 30, about 0.33, when slowing gently. From 20 that gives
  // 22.67, 17.33 and 19.67. From 1.5 a hard brake would reach -1.17, so the floor of 1 applies.
  const Case cases[] = {
      {40, 0.0f, 0.0f, 1.0f},                    // 0 + dt x 40 x 0.2 is below the floor of 1
      {40, 20.0f, -0.25f, 20.0f + dt * 40 * 2},  // at -0.25 it still accelerates
      {40, 20.0f, -0.5f, 20.0f - dt * 40 * 0.25f},
      {40, 20.0f, -0.75f, 20.0f - dt * 40 * 0.25f},  // at -0.75 it slows gently
      {40, 20.0f, -0.76f, 20.0f - dt * 40 * 2},      // beyond it brakes
      {40, 39.5f, 1.0f, 40.0f},                      // never above the top value
      {40, 1.5f, -1.0f, 1.0f},                       // never below 1
      {0.5f, 0.5f, 0.0f, 1.0f},                      // the floor wins over a top below 1
  };
  for (const Case& c : cases) {
    RacerController* car = MakeCar(c.top);
    car->StartGame();
    Step();
    // Set after StartGame and a frame, so that nothing but the single call below changes the speed
    // being checked.
    car->moveSpeed = c.from;
    car->updateSpeed(c.stick);
    EXPECT_NEAR(car->moveSpeed, c.expected, 1e-4f) << c.from << " " << c.stick;
    scene().Destroy(&car->gameObject());
    Step();
  }
}

TEST_F(RacerControllerTest, UpdateSpeedDoesNothingBeforeStartGameAndNudgesASlowCarForward) {
  RacerController* car = MakeCar(40.0f);
  Step();
  car->updateSpeed(1.0f);
  EXPECT_EQ(car->moveSpeed, 0.0f);
  EXPECT_EQ(car->rigid->velocity(), Vec3(0.0f));
  car->StartGame();
  car->updateSpeed(1.0f);
  // A standing body gets a forward velocity of 0.5 at once, without a physics step. A body already
  // doing 3 must keep its velocity, so the nudge cannot slow a moving car.
  EXPECT_NEAR(car->rigid->velocity().z, 0.5f, 1e-6f);
  car->rigid->SetVelocity(Vec3(0, 0, 3));
  car->updateSpeed(1.0f);
  EXPECT_NEAR(car->rigid->velocity().z, 3.0f, 1e-6f);
}

TEST_F(RacerControllerTest, BrakingHardFromSpeedSkidsOncePerPress) {
  // The skid sound belongs to the play scene, so it must exist before any car brakes.
  BuildPlayScene();
  struct Case {
    const char* what;
    float from;
    std::vector<float> sticks;
    int skids;
  };
  // Passing below -0.75 skids once, and only easing back to -0.5 or higher arms the next skid;
  // -0.6 does not. Four held calls take about 2.67 each, leaving over 29, still more than the 16
  // shown to be enough. So the single skid comes from the held press, not from lost speed.
  const Case cases[] = {
      {"a hard brake", 40.0f, {-1.0f}, 1},
      {"just past the hard brake", 40.0f, {-0.76f}, 1},
      {"the gentle brake", 40.0f, {-0.75f, -0.5f, -0.3f}, 0},
      {"from a crawl", 10.0f, {-1.0f}, 0},
      {"from just enough speed", 16.0f, {-1.0f}, 1},
      {"held", 40.0f, {-1.0f, -1.0f, -1.0f, -1.0f}, 1},
      {"eased but not let go", 40.0f, {-1.0f, -0.6f, -1.0f}, 1},
      {"let go and pressed again", 40.0f, {-1.0f, 0.0f, -1.0f}, 2},
      {"let go just enough", 40.0f, {-1.0f, -0.5f, -1.0f}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RacerController* car = MakeCar(40.0f);
    car->StartGame();
    Step();
    car->moveSpeed = c.from;
    // The play count runs on across cases, so each case compares with the count at its own start.
    const int before = skidSound->playCount();
    for (float stick : c.sticks)
      car->updateSpeed(stick);
    EXPECT_EQ(skidSound->playCount(), before + c.skids);
    scene().Destroy(&car->gameObject());
    Step();
  }
  // Before the run starts the stick does nothing, the skid included.
  RacerController* car = MakeCar(40.0f);
  Step();
  // Enough speed for a skid, which leaves the missing StartGame as the only reason for silence.
  car->moveSpeed = 40.0f;
  const int before = skidSound->playCount();
  car->updateSpeed(-1.0f);
  EXPECT_EQ(skidSound->playCount(), before);
}

TEST_F(RacerControllerTest, OnlyTheSignOfSteeringMovesTheCarSidewaysAtFivePointThree) {
  struct Case {
    float steer;
    float x;  // after one second of game time
  };
  for (Case c : {Case{0.01f, 5.3f}, Case{1.0f, 5.3f}, Case{-0.3f, -5.3f}, Case{0.0f, 0.0f}}) {
    RacerController* car = MakeCar(40.0f);
    Step();
    car->steerInput = c.steer;
    Step(30);  // 30 frames of 1/30 s of game time
    EXPECT_NEAR(car->transform().position().x, c.x, 1e-3f) << c.steer;
    // The body tilts against the steering and the heading stays.
    float tilt = car->carBody->transform().rotation().z;
    if (c.steer > 0) {
      EXPECT_LT(tilt, -0.01f);
    } else if (c.steer < 0) {
      EXPECT_GT(tilt, 0.01f);
    } else {
      EXPECT_NEAR(tilt, 0.0f, 1e-6f);
    }
    // A quaternion and its negative are the same rotation, hence the absolute value; 1 means the
    // root has not turned.
    EXPECT_NEAR(std::abs(glm::dot(car->transform().rotation(), math::Identity())), 1.0f, 1e-6f);
    scene().Destroy(&car->gameObject());
    Step();
  }
}

TEST_F(RacerControllerTest, SideLimitsPutTheCarBackInTheSameFrame) {
  RacerController* car = MakeCar(40.0f);
  Step();
  for (float x : {13.0f, -13.0f, 5.0f}) {
    car->transform().SetPosition(Vec3(x, 0, 10));
    Step();
    // Taken from the road's own limits, so the test follows them if they change. The 5 lies inside
    // and must stay where it was put.
    float expected = std::clamp(x, road::kDriveLeftLimit, road::kDriveRightLimit);
    EXPECT_NEAR(car->transform().position().x, expected, 1e-4f) << x;
  }
}

TEST_F(RacerControllerTest, OnlyRealisticControlThreeWithFourWheelsSelectsRealistic) {
  struct Case {
    int stored;  // -1: absent
    int wheels;
    RacerMode mode;
  };
  const Case cases[] = {{-1, 4, RacerMode::Simple}, {1, 4, RacerMode::Simple},
                        {2, 4, RacerMode::Simple},  {3, 4, RacerMode::Realistic},
                        {4, 4, RacerMode::Simple},  {3, 3, RacerMode::Simple},
                        {3, 0, RacerMode::Simple}};
  for (const Case& c : cases) {
    // Clears the value left by the case before; without this the absent setting could not be
    // tested.
    SettingsStore::DeleteAll();
    if (c.stored >= 0) SettingsStore::SetInt(Consts::KEY_REALISTIC_CONTROL, c.stored);
    RacerController* car = MakeCar(40.0f, c.wheels);
    EXPECT_EQ(car->racerMode, c.mode) << c.stored << " " << c.wheels;
    scene().Destroy(&car->gameObject());
    Step();
  }
}

TEST_F(RacerControllerTest, RealisticBoostPushesTenThenHundredTimesAndEffectsFollowIt) {
  SettingsStore::SetInt(Consts::KEY_REALISTIC_CONTROL, 3);
  RacerController* car = MakeCar(40.0f, 4);
  Step();
  const float dt = 1.0f / 30.0f;
  // Without a boost: the base force, the emitters off.
  EXPECT_NEAR(car->rigid->pendingForce().z, 50.0f * dt, 1e-4f);
  EXPECT_FALSE(car->boostParticle1->emitting);
  car->Boost = true;
  Step();
  // The force grows over two frames: 50 x 10 / 30 is about 16.7 in the first boosted frame and 50
  // x 100 / 30 about 166.7 in the second. The frame after letting go still has the tenfold push,
  // though the emitters are already off.
  EXPECT_NEAR(car->rigid->pendingForce().z, 500.0f * dt, 1e-3f);
  EXPECT_TRUE(car->boostParticle1->emitting && car->boostParticle2->emitting);
  Step();
  EXPECT_NEAR(car->rigid->pendingForce().z, 5000.0f * dt, 1e-2f);
  car->Boost = false;
  Step();
  EXPECT_NEAR(car->rigid->pendingForce().z, 500.0f * dt, 1e-3f);
  EXPECT_FALSE(car->boostParticle2->emitting);
  // Boost must not be written back into the tuned power, or every use would raise the base force.
  EXPECT_EQ(car->maxPower, 50.0f);
}

TEST_F(RacerControllerTest, RealisticSteersFrontWheelsDrivesRearWheelsAndAlignsVisibleWheels) {
  SettingsStore::SetInt(Consts::KEY_REALISTIC_CONTROL, 3);
  RacerController* car = MakeCar(40.0f, 4);
  Step();
  car->steerInput = 2.0f;  // beyond full lock: clamped
  car->motorInput = 1.0f;
  Step();
  EXPECT_EQ(car->wheel_Colliders[0]->steerAngle, 20.0f);
  EXPECT_EQ(car->wheel_Colliders[1]->steerAngle, 20.0f);
  EXPECT_EQ(car->wheel_Colliders[2]->steerAngle, 0.0f);
  EXPECT_EQ(car->wheel_Colliders[2]->motorTorque, 50.0f);
  EXPECT_EQ(car->wheel_Colliders[3]->motorTorque, 50.0f);
  EXPECT_EQ(car->wheel_Colliders[0]->motorTorque, 0.0f);
  for (std::size_t i = 0; i < 4; ++i) {
    Vec3 p;
    Quat q;
    car->wheel_Colliders[i]->GetWorldPose(p, q);
    EXPECT_NEAR(glm::distance(car->wheel_Transforms[i]->transform().position(), p), 0.0f, 1e-4f);
  }
  // No side limits in this model.
  car->transform().SetPosition(Vec3(20, 0, 0));
  Step();
  // The margin of one allows for sideways drift, as the wheels are still at full lock.
  EXPECT_GT(car->transform().position().x, 19.0f);
}

TEST_F(RacerControllerTest, BoostEmittersStayOffWithoutBoostInSimpleMode) {
  RacerController* car = MakeCar(40.0f);
  car->StartGame();
  for (int i = 0; i < 10; ++i) {
    car->updateSpeed(0.0f);
    Step();
    EXPECT_FALSE(car->boostParticle1->emitting);
    EXPECT_FALSE(car->boostParticle2->emitting);
  }
}

TEST_F(RacerControllerTest, TheCarInAGarageSceneStopsItsSoundAndNeverMoves) {
  world.scenes().Register("GarageShowroom", [](Scene&) {});
  // Loaded before spawning, because the component is expected to be disabled as soon as Spawn
  // returns, before any frame runs.
  world.LoadSceneNow("GarageShowroom");
  world.templates().Register("GarageCar", [](GameObject& root) {
    auto* rb = root.AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* audio = root.AddComponent<AudioSource>();
    audio->playOnAwake = true;
    audio->loop = true;
    audio->clip = MakeClip("engine", 1.0f);
    auto* racer = root.AddComponent<RacerController>();
    racer->moveSpeed = 40.0f;
    racer->carBody = root.scene().CreateObject("Body", &root);
  });
  GameObject* car = Spawn("GarageCar", Vec3(0.0f));
  auto* racer = car->GetComponent<RacerController>();
  EXPECT_FALSE(racer->enabled());
  EXPECT_FALSE(car->GetComponent<AudioSource>()->isPlaying());
  // Direct calls still reach a disabled component, so starting, steering and accelerating are all
  // tried. The checks after the loop are exact because not even a small movement is allowed.
  racer->StartGame();
  racer->steerInput = 1.0f;
  for (int i = 0; i < 60; ++i) {
    racer->updateSpeed(1.0f);
    Step();
  }
  EXPECT_EQ(car->transform().position(), Vec3(0.0f));
  EXPECT_EQ(racer->carBody->transform().rotation(), math::Identity());
}

}  // namespace
}  // namespace meander::test
