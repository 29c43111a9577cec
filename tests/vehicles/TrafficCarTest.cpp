// Traffic cars and their gimmicks and trick warnings, the lamps a driver behind reads and their
// glows, the wheels a car loses, the truck's load, the wheel-driven traffic car and the light
// flasher.

#include <cmath>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "platform/physics/Collision.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/time/Time.h"
#include "platform/ui/AnimationPlayer.h"
#include "state/Road.h"
#include "state/SceneNames.h"
#include "state/Tags.h"
#include "vehicles/CarLamps.h"
#include "vehicles/LightFlasher.h"
#include "vehicles/LostWheels.h"
#include "vehicles/TrafficCar.h"
#include "vehicles/TrafficCar_Wheel.h"
#include "vehicles/Truck.h"

namespace meander::test {
namespace {

using Gimmick = TrafficCar::CarGimmick;

class TrafficCarTest : public PlayFixture {
 protected:
  TrafficCarTest() {
    // What gimmicks make: a bag with a body (no gravity, so the push is all that moves it)
    // and a wheel.
    world.templates().Register("TestRubbish", [](GameObject& root) {
      GameObject* bag = root.scene().CreateObject("Bag", &root);
      auto* rb = bag->AddComponent<Rigidbody>();
      rb->SetMass(2.0f);
      rb->SetUseGravity(false);
    });
    world.templates().Register(
        "TestWheel", [](GameObject&) {}, Vec3(0.0f), math::Euler(0, 0, 90));
    Time::SetTimeScale(2.0f);  // frames of 1/30 s of game time
    player = scene().CreateObject("Player");
    player->SetTag(tags::kPlayer);
  }

  /// A floating traffic car with drive 100; kinematic unless it must be pushed.
  TrafficCar* MakeCar(Vec3 at, bool kinematic = true) {
    GameObject* o = scene().CreateObject("Traffic");
    o->transform().SetPosition(at);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetKinematic(kinematic);
    auto* car = o->AddComponent<TrafficCar>();
    car->moveSpeed = 100.0f;
    car->isActive = true;
    car->rubbishModel = world.LoadTemplate("TestRubbish");
    car->steeringWheelPrefab = world.LoadTemplate("TestWheel");
    Step();  // started: normalSpeed = 100
    return car;
  }

  Handle<GameObject> player;
};

TEST_F(TrafficCarTest, StopAndGoBackActOnlyStrictlyInsideTheWindow) {
  struct Case {
    Gimmick gimmick;
    float ahead;
    float speed;  // after one frame
  };
  const Case cases[] = {
      {Gimmick::STOP_SUDDENLY, 45.0f, 100.0f},    {Gimmick::STOP_SUDDENLY, 45.01f, 0.0f},
      {Gimmick::STOP_SUDDENLY, 59.99f, 0.0f},     {Gimmick::STOP_SUDDENLY, 60.0f, 100.0f},
      {Gimmick::GO_BACK_SUDDENLY, 45.0f, 100.0f}, {Gimmick::GO_BACK_SUDDENLY, 50.0f, -100.0f},
      {Gimmick::GO_BACK_SUDDENLY, 60.0f, 100.0f},
  };
  for (const Case& c : cases) {
    TrafficCar* car = MakeCar(Vec3(0, 0, 200.0f + c.ahead));
    player->transform().SetPosition(Vec3(0, 0, 200));
    car->carGimmick = c.gimmick;
    Step();
    EXPECT_EQ(car->moveSpeed, c.speed) << static_cast<int>(c.gimmick) << " " << c.ahead;
    scene().Destroy(&car->gameObject());
  }
}

TEST_F(TrafficCarTest, StoppedSuddenlyStaysStoppedAfterThePlayerPasses) {
  TrafficCar* car = MakeCar(Vec3(0, 0, 100));
  player->transform().SetPosition(Vec3(0, 0, 0));
  car->carGimmick = Gimmick::STOP_SUDDENLY;
  Step(5);
  EXPECT_EQ(car->moveSpeed, 100.0f);  // 100 ahead: drives on
  player->transform().SetPosition(Vec3(0, 0, 50));
  Step();
  EXPECT_EQ(car->moveSpeed, 0.0f);
  player->transform().SetPosition(Vec3(0, 0, 150));
  Step(5);
  EXPECT_EQ(car->moveSpeed, 0.0f);
  // Without a player nothing is tested at all.
  car->moveSpeed = 100.0f;
  scene().Destroy(player.get());
  Step(2);
  EXPECT_EQ(car->moveSpeed, 100.0f);
}

TEST_F(TrafficCarTest, NormalRestoresCruisingAndStoppingHoldsZero) {
  TrafficCar* car = MakeCar(Vec3(0.0f));
  car->moveSpeed = 7.0f;
  Step();
  EXPECT_EQ(car->moveSpeed, 100.0f);
  car->carGimmick = Gimmick::STOPPING;
  Step(3);
  EXPECT_EQ(car->moveSpeed, 0.0f);
  // Random steering after stopping drives on at once.
  car->carGimmick = Gimmick::RANDOM_STEERING;
  Step();
  EXPECT_EQ(car->moveSpeed, 100.0f);
}

TEST_F(TrafficCarTest, ATrickWarningDelaysEachNewTrickButNormalComesAtOnce) {
  // Frames of 1/30 game s: a warning of just under 15 frames plays the trick on the 16th frame
  // after it is set (the frame that sees the change starts the warning).
  TrafficCar* car = MakeCar(Vec3(0.0f));
  car->trickWarning = 0.49f;
  car->carGimmick = Gimmick::STOPPING;
  Step();
  EXPECT_TRUE(car->IsWarning());
  Step(14);
  EXPECT_TRUE(car->IsWarning());
  EXPECT_EQ(car->playingGimmick(), Gimmick::NORMAL);
  EXPECT_EQ(car->moveSpeed, 100.0f);  // drives on as before while it warns
  Step();
  EXPECT_FALSE(car->IsWarning());
  EXPECT_EQ(car->playingGimmick(), Gimmick::STOPPING);
  EXPECT_EQ(car->moveSpeed, 0.0f);

  // A trick after a trick is announced too, the old one played meanwhile; a second new trick
  // during the warning gets a whole warning of its own.
  car->carGimmick = Gimmick::RANDOM_STEERING;
  Step(10);
  EXPECT_EQ(car->moveSpeed, 0.0f);
  car->carGimmick = Gimmick::GO_BACK_SUDDENLY;
  Step(15);
  EXPECT_TRUE(car->IsWarning());
  EXPECT_EQ(car->playingGimmick(), Gimmick::STOPPING);
  Step();
  EXPECT_EQ(car->playingGimmick(), Gimmick::GO_BACK_SUDDENLY);

  // Back to NORMAL at once, also in the middle of a warning, which it ends.
  car->carGimmick = Gimmick::NORMAL;
  Step();
  EXPECT_EQ(car->playingGimmick(), Gimmick::NORMAL);
  car->carGimmick = Gimmick::STOPPING;
  Step(5);
  car->carGimmick = Gimmick::NORMAL;
  Step();
  EXPECT_FALSE(car->IsWarning());
  Step(20);
  EXPECT_EQ(car->moveSpeed, 100.0f);

  // Without a warning (ordinary traffic) a trick plays on the frame that sees it.
  car->trickWarning = 0.0f;
  car->carGimmick = Gimmick::STOPPING;
  Step();
  EXPECT_FALSE(car->IsWarning());
  EXPECT_EQ(car->playingGimmick(), Gimmick::STOPPING);
}

TEST_F(TrafficCarTest, LampsShowBrakingReversingAndTheHazardsOfAWarning) {
  TrafficCar* car = MakeCar(Vec3(0, 0, 250), false);
  player->transform().SetPosition(Vec3(0, 0, 200));  // 50 behind: inside the trick window
  GameObject& o = car->gameObject();
  auto lamp = [&](const char* name) {
    auto* r = scene().CreateObject(name, &o)->AddComponent<MeshRenderer>();
    r->emission = 0.5f;
    return r;
  };
  auto* lamps = o.AddComponent<CarLamps>();
  lamps->brakeLamps = lamp("Brake");
  lamps->reverseLamps = lamp("Reverse");
  lamps->indicatorLeft = lamp("Left");
  lamps->indicatorRight = lamp("Right");
  lamps->hazardPeriod = 0.25f;  // 7.5 frames, lit for the first half
  // Each group's glows, and a light that flashes with the hazards.
  auto glow = [&](const char* name) {
    return scene().CreateObject(name, &o)->AddComponent<ParticleEmitter>();
  };
  lamps->brakeGlows = {glow("BrakeGlowL"), glow("BrakeGlowR")};
  lamps->reverseGlows = {glow("ReverseGlow")};
  lamps->hazardGlows = {glow("HazardGlow")};
  auto* flash = scene().CreateObject("Flash", &o)->AddComponent<Light>();
  lamps->hazardLights = {flash};
  lamps->hazardLightIntensity = 1.5f;
  auto* body = o.GetComponent<Rigidbody>();
  auto lit = [&](const Handle<MeshRenderer>& r) { return r->emission == lamps->litEmission; };
  // A group's glows shine exactly while its lenses are lit.
  auto glowing = [&](const std::vector<Handle<ParticleEmitter>>& glows, bool on) {
    for (const auto& g : glows) {
      if (g->emitting != on) return false;
    }
    return true;
  };

  struct Case {
    const char* what;
    Gimmick gimmick;
    float forwardSpeed;
    bool brake, reverse;
  };
  const Case cases[] = {
      {"cruising", Gimmick::NORMAL, 30.0f, false, false},
      {"stopping", Gimmick::STOPPING, 5.0f, true, false},
      {"standing", Gimmick::STOP_SUDDENLY, 0.0f, true, false},
      {"reversing, still rolling on", Gimmick::GO_BACK_SUDDENLY, 5.0f, true, true},
      {"backing up", Gimmick::GO_BACK_SUDDENLY, -5.0f, false, true},
      {"weaving", Gimmick::RANDOM_STEERING, 30.0f, false, false},
  };
  for (const Case& c : cases) {
    car->carGimmick = c.gimmick;
    body->SetVelocity(Vec3(0, 0, c.forwardSpeed));
    Step(2);
    EXPECT_EQ(lamps->braking(), c.brake) << c.what;
    EXPECT_EQ(lit(lamps->brakeLamps), c.brake) << c.what;
    EXPECT_EQ(lamps->reversing(), c.reverse) << c.what;
    EXPECT_EQ(lit(lamps->reverseLamps), c.reverse) << c.what;
    EXPECT_FALSE(lit(lamps->indicatorLeft)) << c.what;
    EXPECT_TRUE(glowing(lamps->brakeGlows, c.brake)) << c.what;
    EXPECT_TRUE(glowing(lamps->reverseGlows, c.reverse)) << c.what;
    EXPECT_TRUE(glowing(lamps->hazardGlows, false)) << c.what;
    EXPECT_EQ(flash->intensity, 0.0f) << c.what;
    // Off, a lamp is drawn as a dark lens of its colour.
    if (!c.reverse) {
      EXPECT_LT(lamps->reverseLamps->color.x, 1.0f) << c.what;
    }
    body->SetVelocity(Vec3(0.0f));
  }

  // Hazards: both indicators together, lit from the warning's first frame, for as long as the
  // warning lasts.
  car->carGimmick = Gimmick::NORMAL;
  Step();
  car->trickWarning = 0.49f;  // 15 frames
  car->carGimmick = Gimmick::STOPPING;
  std::string seen;
  for (int i = 0; i < 18; ++i) {
    Step();
    EXPECT_EQ(lit(lamps->indicatorLeft), lit(lamps->indicatorRight));
    const bool hazard = lit(lamps->indicatorLeft);
    EXPECT_TRUE(glowing(lamps->hazardGlows, hazard));
    EXPECT_EQ(flash->intensity, hazard ? 1.5f : 0.0f);
    seen += hazard ? 'X' : '.';
  }
  EXPECT_EQ(seen, "XXXX....XXXX......");
}

TEST_F(TrafficCarTest, RandomSteeringDrawsANewStateEveryPeriodAndKeepsItsTimer) {
  struct Case {
    Gimmick gimmick;
    float period;
  };
  for (Case c : {Case{Gimmick::RANDOM_STEERING, 2.0f}, Case{Gimmick::CHANGE_LANE_SUDDENLY, 3.0f}}) {
    TrafficCar* car = MakeCar(Vec3(0.0f));
    car->carGimmick = c.gimmick;
    int frames = 0;
    float last = 0.0f;
    do {
      last = car->timeToUpdateStateInRandomSteering;
      Step();
      ++frames;
    } while (car->timeToUpdateStateInRandomSteering > last && frames < 1000);
    // Reset in the first frame the timer passed the period (strictly greater).
    EXPECT_GT(last + 1.0f / 30.0f, c.period);
    EXPECT_LE(last, c.period + 1e-4f);
    // The timer stands still while the gimmick is off and goes on when it comes back.
    Step(15);
    float held = car->timeToUpdateStateInRandomSteering;
    car->carGimmick = Gimmick::NORMAL;
    Step(40);
    EXPECT_EQ(car->timeToUpdateStateInRandomSteering, held);
    car->carGimmick = c.gimmick;
    Step();
    EXPECT_NEAR(car->timeToUpdateStateInRandomSteering, held + 1.0f / 30.0f, 1e-5f);
    scene().Destroy(&car->gameObject());
  }
}

TEST_F(TrafficCarTest, SteeringStatesDriftSidewaysAtThreePointThree) {
  struct Case {
    int state;
    float dx;  // after one second of game time
  };
  for (Case c : {Case{1, 3.3f}, Case{-1, -3.3f}, Case{0, 0.0f}}) {
    TrafficCar* car = MakeCar(Vec3(0.0f));
    car->carGimmick = Gimmick::RANDOM_STEERING;
    car->stateInRandomSteering = c.state;
    car->timeToUpdateStateInRandomSteering = -100.0f;  // no new draw in this test
    Step(30);
    EXPECT_NEAR(car->transform().position().x, c.dx, 1e-3f) << c.state;
    scene().Destroy(&car->gameObject());
  }
}

TEST_F(TrafficCarTest, RubbishIsThrownAtOnceThenEveryTenSecondsAndPushed) {
  TrafficCar* car = MakeCar(Vec3(0, 0, 10));
  car->carGimmick = Gimmick::THROW_RUBBISH;
  Step();
  ASSERT_EQ(CountNamed("TestRubbish"), 1);
  GameObject* first = scene().Find("TestRubbish");
  EXPECT_EQ(first->transform().position(), Vec3(0, 0, 10));
  Step();  // the push acts in the next physics step
  auto* bag = first->transform().GetChild(0)->gameObject().GetComponent<Rigidbody>();
  // Up 300 and forward 600 over one step on a mass of 2.
  EXPECT_NEAR(glm::distance(bag->velocity(), Vec3(0, 3, 6)), 0.0f, 1e-4f);
  // Four seconds of the gimmick, a break, then six more seconds bring the next throw.
  Step(118);  // 4 s since the throw
  car->carGimmick = Gimmick::NORMAL;
  Step(50);
  car->carGimmick = Gimmick::THROW_RUBBISH;
  Step(178);
  EXPECT_EQ(CountNamed("TestRubbish"), 1);
  Step(4);
  EXPECT_EQ(CountNamed("TestRubbish"), 2);
}

TEST_F(TrafficCarTest, FlyingWheelMakesOneWheelAboveTheCarThenNormal) {
  TrafficCar* car = MakeCar(Vec3(3, 0, 20));
  car->carGimmick = Gimmick::FLYING_WHEEL;
  Step();
  EXPECT_EQ(car->carGimmick, Gimmick::NORMAL);
  Step(5);
  ASSERT_EQ(CountNamed("TestWheel"), 1);
  GameObject* wheel = scene().Find("TestWheel");
  EXPECT_EQ(wheel->transform().position(), Vec3(3, 6, 20));
  EXPECT_NEAR(std::abs(glm::dot(wheel->transform().rotation(), math::Euler(0, 0, 90))), 1.0f,
              1e-6f);
}

TEST_F(TrafficCarTest, ACarWithWheelsToLoseLosesThemInTurnEachFromItsCorner) {
  world.templates().Register("TestRollingWheel", [](GameObject& root) {
    root.AddComponent<Rigidbody>()->SetUseGravity(false);
  });
  TrafficCar* car = MakeCar(Vec3(0, 0, 20), false);
  GameObject& o = car->gameObject();
  car->steeringWheelPrefab = world.LoadTemplate("TestRollingWheel");
  auto* loose = o.AddComponent<LostWheels>();
  loose->wheelRadius = 0.5f;
  loose->body = scene().CreateObject("Body", &o);
  loose->clearance = 0.5f;
  loose->cornerDrop = 0.4f;
  loose->sparkSeconds = 1.0f;  // 30 frames
  const Vec3 corners[] = {{-1, 0.5f, -2}, {1, 0.5f, 2}};
  for (Vec3 at : corners) {
    GameObject* w = scene().CreateObject("Wheel", &o);
    w->transform().SetLocalPosition(at);
    w->AddComponent<MeshRenderer>();
    loose->wheels.push_back(w);
    loose->sparks.push_back(scene().CreateObject("Sparks", &o)->AddComponent<ParticleEmitter>());
    loose->sparks.back()->emitting = false;
  }
  auto* body = o.GetComponent<Rigidbody>();
  auto shown = [&](int i) {
    return loose->wheels[static_cast<std::size_t>(i)]->GetComponent<MeshRenderer>()->enabled();
  };
  auto sparking = [&](int i) { return loose->sparks[static_cast<std::size_t>(i)]->emitting; };
  auto lose = [&] {
    body->SetVelocity(Vec3(0, 0, 10));
    car->carGimmick = Gimmick::FLYING_WHEEL;
    Step();
    std::vector<GameObject*> all;
    for (const auto& w : scene().objects()) {
      if (!w->IsDestroyed() && w->name() == "TestRollingWheel") all.push_back(w.get());
    }
    return all.empty() ? nullptr : all.back();
  };

  // The first wheel, from its corner pushed out past the car's side, rolling on with the car.
  GameObject* first = lose();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(car->carGimmick, Gimmick::NORMAL);
  EXPECT_FALSE(shown(0));
  EXPECT_TRUE(shown(1));
  const Vec3 at = first->transform().position();
  EXPECT_NEAR(at.x, -1.5f, 1e-4f);
  EXPECT_NEAR(at.z, o.transform().position().z - 2.0f, 0.5f);
  Step();
  auto* rolling = first->GetComponent<Rigidbody>();
  ASSERT_NE(rolling, nullptr);
  EXPECT_NEAR(rolling->velocity().z, 10.0f, 0.5f);
  EXPECT_LT(rolling->velocity().x, 0.0f);  // off to its own side
  EXPECT_NEAR(glm::dot(rolling->angularVelocity(), first->transform().right()), 10.0f / 0.5f, 1.0f);
  // Its corner sits lower by the drop, the far corner as it was.
  const Transform& b = loose->body->transform();
  EXPECT_NEAR(b.TransformPoint(Vec3(-1, 0, -2)).y - o.transform().position().y, -0.4f, 0.01f);
  EXPECT_NEAR(b.TransformPoint(Vec3(1, 0, 2)).y - o.transform().position().y, 0.0f, 0.01f);
  // Sparks at that corner for a second of game time.
  EXPECT_TRUE(sparking(0));
  EXPECT_FALSE(sparking(1));
  Step(30);
  EXPECT_FALSE(sparking(0));

  // The second from the other side; both corners down.
  GameObject* second = lose();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(shown(1));
  EXPECT_GT(second->transform().position().x, 1.5f - 1e-4f);
  EXPECT_TRUE(sparking(0) && sparking(1));
  EXPECT_NEAR(b.TransformPoint(Vec3(1, 0, 2)).y - o.transform().position().y, -0.4f, 0.01f);

  // With none left the car gets its wheels back and loses the first again.
  lose();
  EXPECT_FALSE(shown(0));
  EXPECT_TRUE(shown(1));
  EXPECT_EQ(loose->lost(), 1);
}

TEST_F(TrafficCarTest, SpinDriveKeepsTheSpinPlaying) {
  TrafficCar* car = MakeCar(Vec3(0.0f));
  auto* anim = car->gameObject().AddComponent<AnimationPlayer>();
  anim->AddState({"Spin", 1.0f, true, false});
  Step();
  car->carGimmick = Gimmick::SPIN_DRIVE;
  Step();
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  Step(10);
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  EXPECT_GT(anim->stateTime(), 0.2f);  // continued, not restarted
}

TEST_F(TrafficCarTest, DriveForceIsMoveSpeedTimesFrameTimeAndBoostMultipliesIt) {
  for (bool boost : {false, true}) {
    TrafficCar* car = MakeCar(Vec3(0.0f), false);
    car->isBoost = boost;
    Step();
    float expected = 100.0f * (boost ? 1.5f : 1.0f) / 30.0f;
    EXPECT_NEAR(car->car->pendingForce().z, expected, 1e-4f) << boost;
    // Inactive: no drive, no gimmick.
    car->isActive = false;
    car->carGimmick = Gimmick::STOPPING;
    Step();
    EXPECT_EQ(car->car->pendingForce(), Vec3(0.0f));
    EXPECT_EQ(car->moveSpeed, 100.0f);
    scene().Destroy(&car->gameObject());
  }
}

TEST_F(TrafficCarTest, HeadlightsSwitchBothIntensities) {
  GameObject* car = Spawn(vehicle_templates::kSedan, Vec3(0.0f));
  auto* tc = car->GetComponent<TrafficCar>();
  ASSERT_TRUE(tc->headlightLeft && tc->headlightRight);
  tc->TurnHeadlights(true);
  EXPECT_EQ(tc->headlightLeft->intensity, 1.0f);
  EXPECT_EQ(tc->headlightRight->intensity, 1.0f);
  tc->TurnHeadlights(false);
  EXPECT_EQ(tc->headlightLeft->intensity, 0.0f);
  EXPECT_EQ(tc->headlightRight->intensity, 0.0f);
}

TEST_F(TrafficCarTest, TruckSpillsItsBoxesOnlyOnTheFirstHitByTraffic) {
  BuildPlayScene();
  GameObject* truck = Spawn(vehicle_templates::kTruck, Vec3(road::kLaneX[2], 0, 100));
  StepSeconds(0.2);
  EXPECT_EQ(CountNamed(vehicle_templates::kCardboardBoxes), 0);  // the road spills nothing
  // A block tagged "Car" moved into its tail, twice.
  GameObject* car = Block(tags::kCar, Vec3(road::kLaneX[2], 2, 300), Vec3(3, 2, 2));
  for (int hit = 0; hit < 2; ++hit) {
    Step();
    car->transform().SetPosition(truck->transform().position() + Vec3(0, 2, -6.9f));
    Step(2);
    car->transform().SetPosition(Vec3(road::kLaneX[2], 2, 300));
  }
  EXPECT_EQ(CountNamed(vehicle_templates::kCardboardBoxes), 1);
  GameObject* load = scene().Find(vehicle_templates::kCardboardBoxes);
  std::vector<GameObject*> boxes;
  scene().FindAllWithTag(tags::kCardboardBox, boxes);
  EXPECT_EQ(boxes.size(), 6u);
  EXPECT_FALSE(truck->GetComponent<Truck>()->hasCardboardBoxes);
  EXPECT_NEAR(load->transform().position().x, road::kLaneX[2], 0.05f);
}

TEST_F(TrafficCarTest, WheelDrivenTrafficPushesUnscaledAndTakesTorqueFromTheVerticalAxis) {
  GameObject* o = scene().CreateObject("WheelCar");
  auto* rb = o->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* car = o->AddComponent<TrafficCar_Wheel>();
  car->moveSpeed = 40.0f;
  car->COM = scene().CreateObject("COM", o);
  car->COM->transform().SetLocalPosition(Vec3(0, 0.5f, 0));
  for (int i = 0; i < 4; ++i) {
    auto* w = scene().CreateObject("Wheel", o)->AddComponent<WheelCollider>();
    w->steerAngle = 15.0f;
    car->wheel_Colliders.push_back(w);
  }
  Step();
  EXPECT_EQ(rb->centerOfMass(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(rb->pendingForce(), Vec3(0, 0, 40));
  for (auto& w : car->wheel_Colliders) {
    EXPECT_EQ(w->steerAngle, 0.0f);
    EXPECT_EQ(w->motorTorque, 0.0f);  // no key held: the axis reads 0
  }
  world.input().SetKeyHeld(Key::Up, true);
  Step(30);
  EXPECT_EQ(car->wheel_Colliders[2]->motorTorque, 40.0f);
  EXPECT_EQ(car->wheel_Colliders[3]->motorTorque, 40.0f);
  EXPECT_EQ(car->wheel_Colliders[0]->motorTorque, 0.0f);
}

TEST_F(TrafficCarTest, LightFlasherAlternatesInGameTimeAndLeavesTheTitleScene) {
  auto make = [this] {
    GameObject* o = scene().CreateObject("Flasher");
    auto* f = o->AddComponent<LightFlasher>();
    f->t1 = 0.5f;
    f->t2 = 0.25f;
    f->l1 = scene().CreateObject("L1", o)->AddComponent<Light>();
    f->l2 = scene().CreateObject("L2", o)->AddComponent<Light>();
    f->l1->intensity = f->l2->intensity = 0.3f;
    return f;
  };
  LightFlasher* f = make();
  Step(15);  // 0.5 s of game time: still the template's intensities
  EXPECT_EQ(f->l1->intensity, 0.3f);
  Step(2);
  EXPECT_EQ(f->l1->intensity, 1.0f);
  EXPECT_EQ(f->l2->intensity, 0.0f);
  Step(8);
  EXPECT_EQ(f->l1->intensity, 0.0f);
  EXPECT_EQ(f->l2->intensity, 1.0f);
  Time::SetTimeScale(0.0f);  // frozen while paused
  Step(100);
  EXPECT_EQ(f->l2->intensity, 1.0f);

  world.scenes().Register(scene_names::kTitle, [](Scene&) {});
  world.LoadSceneNow(scene_names::kTitle);
  Handle<GameObject> inTop = &make()->gameObject();
  Step();
  EXPECT_FALSE(inTop);
}

}  // namespace
}  // namespace meander::test
