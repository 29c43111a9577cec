#include "content/VehicleTemplates.h"

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/InGameMenu.h"
#include "content/TemplateParts.h"
#include "content/TestTrackScenery.h"
#include "content/VehicleLooks.h"
#include "content/VehicleTestTrack.h"
#include "content/audio/GameSoundSetup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"
#include "play/ScoreManager.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/Tags.h"
#include "vehicles/CameraFollow.h"
#include "vehicles/CameraShake.h"
#include "vehicles/FrontCrash.h"
#include "vehicles/HealthTrigger.h"
#include "vehicles/InputSystem.h"
#include "vehicles/LightFlasher.h"
#include "vehicles/LooseWheel.h"
#include "vehicles/NearMiss.h"
#include "vehicles/RacerController.h"
#include "vehicles/TrafficCar.h"
#include "vehicles/TrafficHealth.h"
#include "vehicles/Truck.h"

namespace meander {

namespace names = vehicle_templates;

namespace {

using template_parts::AddBox;
using template_parts::AddLight;
using template_parts::AddMesh;
using template_parts::Child;

// How fast things go. Drive forces are applied once per frame as (drive value x frame time) and
// every physics step takes 1 - drag x 0.02 off the speed, so a car of mass m and drag d settles
// at drive / (50 x m x d) world units per second of game time; at the play scenes' time scale 2
// that is twice as many units per real second. A drag of 2 gets a car to 95% of that speed in
// 1.5 s of game time, well under a real second, after the player car's drive has ramped up
// (half a game second).
constexpr float kCarMass = 1.0f;
constexpr float kCarDrag = 2.0f;
// Turning from knocks dies away in about a fifth of a game second.
constexpr float kCarAngularDrag = 5.0f;
// The player's top drive: 35 units per game second, 70 per real second.
constexpr float kPlayerTopDrive = 35.0f * 50.0f * kCarMass * kCarDrag;
// Traffic cruises a little slower than the player, so the player closes on it.
constexpr float kSedanDrive = 29.0f * 50.0f * kCarMass * kCarDrag;
// Buses and trucks weigh twice a car (a ram shoves them half as far) and cruise slower still.
constexpr float kHeavyMass = 2.0f;
constexpr float kBusDrive = 26.0f * 50.0f * kHeavyMass * kCarDrag;
constexpr float kTruckDrive = 25.0f * 50.0f * kHeavyMass * kCarDrag;
// Realistic driving (chosen in the garage's mode menu): the wheel torque limit, which is also
// the factor of the extra forward force; the two driven wheels push with 2 x 22.5 / 0.65 against
// drag 2, about the simple model's top speed. The front wheels' steering lock is small because
// at that speed a few degrees already turn the car across the road in a second.
constexpr float kPlayerMaxPower = 22.5f;
constexpr float kPlayerMaxSteer = 6.0f;

// Dimensions. Lanes are 8.6 apart; cars are 3.6 wide, so two lanes never touch.
constexpr float kCarWidth = 3.6f;
constexpr float kCarLength = 8.0f;
constexpr float kWheelRadius = 0.65f;
constexpr float kWheelWidth = 0.5f;

Mat4 At(Vec3 p) {
  return glm::translate(Mat4(1.0f), p);
}

// Head and tail lamps, glowing so they read as lamps by day and light up the dark.
void AddLamps(GameObject& root, const MeshRef& mesh) {
  auto* r = Child(root, "Lamps", Vec3(0.0f))->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->emission = 0.9f;
  r->castShadows = false;
}

// A wheel as the physics sees it: the tyre's hull.
const Mesh& WheelHullMesh() {
  static const Mesh wheel = ProceduralMesh::Cylinder(kWheelRadius, kWheelWidth, 0, 12);
  return wheel;
}

Rigidbody* AddBody(GameObject& o, float mass, float drag, float angularDrag) {
  auto* rb = o.AddComponent<Rigidbody>();
  rb->SetMass(mass);
  rb->SetDrag(drag);
  rb->SetAngularDrag(angularDrag);
  return rb;
}

ParticleEmitter* AddEmitter(GameObject& o, void (*look)(ParticleEmitter&), bool on) {
  auto* e = o.AddComponent<ParticleEmitter>();
  look(*e);
  e->emitting = on;
  return e;
}

std::vector<Vec3> HullPoints(const Mesh& mesh) {
  return mesh.positions;
}

// What every traffic car has: a sliding body (frictionless, so drag alone sets its speed), a
// mesh, visible wheels, headlights (off until the spawner turns them on), the smoke of a damaged
// car and its health.
void BuildTrafficCar(GameObject& root, TrafficCar& car, Vec3 size, float mass, float drive,
                     const MeshRef& body, const MeshRef& lamps, const char* wreck) {
  World& world = root.world();
  // Upright always: tipped by a knock, the drive along its nose would lift the car off the road,
  // and drag this strong lets a lifted car sink only slowly.
  AddBody(root, mass, kCarDrag, kCarAngularDrag)->SetFreezeRotation(true);
  AddBox(root, size, Vec3(0, size.y * 0.5f, 0), 0.0f);
  AddMesh(*Child(root, "Body", Vec3(0.0f)), body);
  AddLamps(root, lamps);
  const float wx = size.x * 0.5f - kWheelWidth * 0.5f;
  const float wz = size.z * 0.5f - kWheelRadius - 0.6f;
  const char* wheelNames[] = {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft",
                              "WheelRearRight"};
  const Vec3 wheelAt[] = {{-wx, kWheelRadius, wz},
                          {wx, kWheelRadius, wz},
                          {-wx, kWheelRadius, -wz},
                          {wx, kWheelRadius, -wz}};
  for (int i = 0; i < 4; ++i)
    AddMesh(*Child(root, wheelNames[i], wheelAt[i]), VehicleLooks::Wheel());

  car.moveSpeed = drive;
  car.rubbishModel = world.LoadTemplate(names::kRubbish);
  car.steeringWheelPrefab = world.LoadTemplate(names::kFlyingWheel);
  const Vec3 warmWhite{1.0f, 0.95f, 0.8f};
  const float front = size.z * 0.5f + 0.05f;
  GameObject* left = Child(root, "HeadlightLeft", {-size.x * 0.35f, 1.0f, front});
  GameObject* right = Child(root, "HeadlightRight", {size.x * 0.35f, 1.0f, front});
  car.headlightLeft = AddLight(*left, Light::Type::Spot, warmWhite, 0.0f, 40.0f);
  car.headlightRight = AddLight(*right, Light::Type::Spot, warmWhite, 0.0f, 40.0f);

  auto* health = root.AddComponent<TrafficHealth>();
  GameObject* smoke = Child(root, "Smoke", {0, size.y * 0.6f, size.z * 0.35f});
  health->damageParticle = AddEmitter(*smoke, VehicleLooks::DamageSmoke, false);
  health->deadModel = world.LoadTemplate(wreck);
}

void BuildCardboardBoxes(GameObject& root) {
  // Two rows of three boxes at the height of the truck's bed, so a spilled load does not start
  // inside the truck; each box is its own body and deadly to the player.
  const MeshRef& box = VehicleLooks::CardboardBox();
  int n = 0;
  for (float x : {-1.0f, 1.0f}) {
    for (float z : {-3.5f, -1.5f, 0.5f}) {
      GameObject* b = Child(root, "CardboardBox" + std::to_string(++n), {x, 5.2f, z});
      b->SetTag(tags::kCardboardBox);
      AddBody(*b, 1.0f, 0.3f, 0.5f);
      AddBox(*b, Vec3(1.6f), Vec3(0.0f), 0.6f);
      AddMesh(*b, box);
    }
  }
}

void BuildWreck(GameObject& root, VehicleLooks::Wrecked car) {
  // Loose pieces that burst apart when pushed: the chassis, the roof and two wheels, apart from
  // each other so that they do not start overlapping.
  const MeshRef& chassis = VehicleLooks::WreckChassis(car);
  const MeshRef& roof = VehicleLooks::WreckRoof(car);
  // Heavy pieces: the burst that a wrecked car's pieces get (up and forward) sends them
  // tumbling along the road, no higher than a bus.
  GameObject* c = Child(root, "WreckChassis", {0, 0.7f, 0});
  AddBody(*c, 4.0f, 0.5f, 1.0f);
  AddBox(*c, {kCarWidth, 1.2f, kCarLength - 1.0f}, Vec3(0.0f), 0.8f);
  AddMesh(*c, chassis);
  GameObject* r = Child(root, "WreckRoof", {0, 2.0f, -0.5f});
  AddBody(*r, 3.0f, 0.5f, 1.0f);
  AddBox(*r, {kCarWidth * 0.8f, 0.8f, 3.4f}, Vec3(0.0f), 0.8f);
  AddMesh(*r, roof);
  for (float x : {-1.0f, 1.0f}) {
    GameObject* w = Child(root, x < 0 ? "WreckWheelLeft" : "WreckWheelRight",
                          {x * (kCarWidth * 0.5f + 0.6f), kWheelRadius, 2.0f * x});
    AddBody(*w, 2.0f, 0.5f, 0.3f);
    w->AddComponent<ConvexHullCollider>()->points = HullPoints(WheelHullMesh());
    AddMesh(*w, VehicleLooks::Wheel());
  }
}

void BuildExplosion(GameObject& root) {
  // A short burst of flame with a flash of light; it removes itself when it has faded. Smoke and
  // sparks fly from children of their own.
  auto* burst = AddEmitter(root, VehicleLooks::ExplosionFire, true);
  burst->destroyWhenDone = true;
  AddEmitter(*Child(root, "Smoke", {0, 1.0f, 0}), VehicleLooks::ExplosionSmoke, true);
  AddEmitter(*Child(root, "Sparks", {0, 1.0f, 0}), VehicleLooks::ExplosionSparks, true);
  AddLight(*Child(root, "Flash", {0, 2.0f, 0}), Light::Type::Point, Vec3(1.0f, 0.6f, 0.2f), 3.0f,
           30.0f);
}

void BuildRubbish(GameObject& root) {
  // Three bags thrown from above and behind the car that throws them; on the road they are
  // obstacles like any other.
  const MeshRef& bag = VehicleLooks::RubbishBag();
  int n = 0;
  for (Vec3 at : {Vec3(-1.2f, 3.6f, -5.5f), Vec3(0.0f, 4.2f, -6.0f), Vec3(1.2f, 3.6f, -5.5f)}) {
    GameObject* b = Child(root, "RubbishBag" + std::to_string(++n), at);
    b->SetTag(Consts::TAG_OBSTACLE);
    AddBody(*b, 0.5f, 0.4f, 1.0f);
    b->AddComponent<SphereCollider>()->radius = 0.7f;
    AddMesh(*b, bag);
  }
}

void BuildFlyingWheel(GameObject& root) {
  // A loose wheel, the meander car's (the one car that loses wheels): a body shaped by the
  // tyre's hull that grips the road, so that it rolls on when it comes off the car, and comes to
  // rest beside the road once it has run off it. It knocks harmlessly off the player.
  static const Mesh hull = ProceduralMesh::Cylinder(VehicleLooks::kMeanderWheelRadius,
                                                    VehicleLooks::kMeanderWheelWidth, 0, 20);
  root.SetTag(tags::kWheel);
  AddBody(root, 0.5f, 0.2f, 0.2f);
  auto* collider = root.AddComponent<ConvexHullCollider>();
  collider->points = HullPoints(hull);
  collider->friction = 0.9f;
  AddMesh(root, VehicleLooks::MeanderWheel());
  root.AddComponent<LooseWheel>()->halfWidth = VehicleLooks::kMeanderWheelWidth * 0.5f;
}

void BuildHealthPickup(GameObject& root) {
  static const MeshRef cross = [] {
    Mesh m;
    const Vec3 green{0.2f, 0.85f, 0.35f};
    m.Append(ProceduralMesh::Box({2.0f, 0.6f, 0.6f}), At({0, 1.5f, 0}), green);
    m.Append(ProceduralMesh::Box({0.6f, 2.0f, 0.6f}), At({0, 1.5f, 0}), green);
    return ProceduralMesh::Share(std::move(m));
  }();
  auto* volume = root.AddComponent<SphereCollider>();
  volume->isTrigger = true;
  volume->radius = 1.6f;
  volume->center = Vec3(0, 1.5f, 0);
  root.AddComponent<HealthTrigger>();
  AddMesh(root, cross);
  AddLight(*Child(root, "Glow", {0, 1.5f, 0}), Light::Type::Point, Vec3(0.3f, 1.0f, 0.4f), 1.5f,
           8.0f);
}

}  // namespace

void BuildPlayerCar(GameObject& root) {
  World& world = root.world();
  root.SetTag(tags::kPlayer);
  // The body rides on its four wheels' suspension, clear of the road: no sliding friction, so
  // drag alone sets the speed.
  AddBody(root, kCarMass, kCarDrag, kCarAngularDrag);
  AddBox(root, {kCarWidth, 1.8f, kCarLength}, {0, 1.45f, 0}, 0.3f);
  // The engine note, whose pitch follows the car's speed (silent in the garage, where the
  // driving component stops it).
  GameSoundSetup::AddEngineSound(root);

  auto* racer = root.AddComponent<RacerController>();
  racer->moveSpeed = kPlayerTopDrive;
  racer->maxPower = kPlayerMaxPower;
  racer->maxSteer = kPlayerMaxSteer;
  racer->speedUpgrades = {1.0f, 1.1f, 1.2f, 1.3f};
  // The centre of mass sits at the height where the wheels grip the road: the drive of the
  // realistic model then pushes without pitching the light car up, and knocks do not roll it.
  racer->COM = Child(root, "COM", {0, 0.1f, 0.2f});
  // The car takes it over before its first frame; set here too, the wheels are placed right
  // from the very first physics step.
  root.GetComponent<Rigidbody>()->SetCenterOfMass(racer->COM->transform().localPosition());
  GameObject* carBody = Child(root, "Body", Vec3(0.0f));
  AddMesh(*carBody, VehicleLooks::PlayerBody());
  racer->carBody = carBody;
  AddLamps(*carBody, VehicleLooks::PlayerLamps());

  const float wx = kCarWidth * 0.5f - kWheelWidth * 0.5f;
  const float wz = 2.7f;
  const char* sides[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
  const Vec3 at[] = {{-wx, 0, wz}, {wx, 0, wz}, {-wx, 0, -wz}, {wx, 0, -wz}};
  for (int i = 0; i < 4; ++i) {
    // The suspension's top sits one rest length above the wheel's centre, so a wheel at rest
    // just touches the road under a car standing at y = 0.
    GameObject* c = Child(root, std::string("WheelCollider") + sides[i],
                          at[i] + Vec3(0, kWheelRadius + 0.3f, 0));
    auto* wc = c->AddComponent<WheelCollider>();
    wc->radius = kWheelRadius;
    wc->suspensionDistance = 0.3f;
    racer->wheel_Colliders.push_back(wc);
    GameObject* w = Child(root, std::string("Wheel") + sides[i], at[i] + Vec3(0, kWheelRadius, 0));
    AddMesh(*w, VehicleLooks::Wheel());
    racer->wheel_Transforms.push_back(w);
  }
  racer->boostParticle1 = AddEmitter(*Child(root, "BoostFlameLeft", {-0.8f, 0.8f, -4.1f}),
                                     VehicleLooks::BoostFlame, false);
  racer->boostParticle2 = AddEmitter(*Child(root, "BoostFlameRight", {0.8f, 0.8f, -4.1f}),
                                     VehicleLooks::BoostFlame, false);

  auto* crash = root.AddComponent<FrontCrash>();
  crash->healthUpgrade = {100, 120, 140, 160, 180};
  root.AddComponent<NearMiss>();
  crash->deadPrefab = world.LoadTemplate(names::kWreck);
  crash->deadExplosion = world.LoadTemplate(names::kExplosion);
}

void BuildTrafficSedan(GameObject& root) {
  root.SetTag(tags::kCar);
  auto* car = root.AddComponent<TrafficCar>();
  BuildTrafficCar(root, *car, {kCarWidth, 2.4f, kCarLength}, kCarMass, kSedanDrive,
                  VehicleLooks::SedanBody(), VehicleLooks::SedanLamps(), names::kSedanWreck);
}

void BuildTrafficBus(GameObject& root) {
  root.SetTag(tags::kBus);
  auto* car = root.AddComponent<TrafficCar>();
  BuildTrafficCar(root, *car, {4.0f, 4.2f, 14.0f}, kHeavyMass, kBusDrive, VehicleLooks::BusBody(),
                  VehicleLooks::BusLamps(), names::kBusWreck);
}

void BuildTrafficTruck(GameObject& root) {
  root.SetTag(tags::kTruck);
  auto* truck = root.AddComponent<Truck>();
  BuildTrafficCar(root, *truck, {4.0f, 4.2f, 12.0f}, kHeavyMass, kTruckDrive,
                  VehicleLooks::TruckBody(), VehicleLooks::TruckLamps(), names::kTruckWreck);
  truck->cardboardBoxesModel = root.world().LoadTemplate(names::kCardboardBoxes);
  // A beacon pair on the cab roof that blinks in turn.
  const Vec3 amber{1.0f, 0.6f, 0.1f};
  auto* flasher = Child(root, "Beacon", {0, 4.4f, 4.5f})->AddComponent<LightFlasher>();
  flasher->t1 = 0.4f;
  flasher->t2 = 0.4f;
  flasher->l1 = AddLight(*Child(flasher->gameObject(), "BeaconLeft", {-1.2f, 0, 0}),
                         Light::Type::Point, amber, 0.0f, 12.0f);
  flasher->l2 = AddLight(*Child(flasher->gameObject(), "BeaconRight", {1.2f, 0, 0}),
                         Light::Type::Point, amber, 0.0f, 12.0f);
}

namespace {

void BuildVehicleTestScene(Scene& scene) {
  World& world = scene.world();
  GameObject* sun = scene.CreateObject("Directional Light");
  sun->transform().SetRotation(math::Euler(50, -30, 0));
  AddLight(*sun, Light::Type::Directional, Vec3(1.0f, 0.96f, 0.9f), 1.2f, 0.0f);

  // A long straight road; its top is at y = 0.
  static const MeshRef road = ProceduralMesh::Share(
      ProceduralMesh::Box({30, 1, 4000}, {0, -0.5f, 0}, Vec3(0.36f, 0.37f, 0.4f)));
  GameObject* r = scene.CreateObject("Road");
  r->SetTag(tags::kRoad);
  r->transform().SetPosition(Vec3(0, 0, 1900));
  AddBox(*r, {30, 1, 4000}, {0, -0.5f, 0}, 0.8f);
  AddMesh(*r, road);
  r->GetComponent<MeshRenderer>()->castShadows = false;
  TestTrackScenery::Build(scene, -100.0f, 3900.0f);

  GameObject* sounds = scene.CreateObject("SoundManager");
  auto* sm = sounds->AddComponent<SoundManager>();
  auto source = [&](const char* name, float length, bool music) {
    auto* a = Child(*sounds, name, Vec3(0.0f))->AddComponent<AudioSource>();
    a->clip = MakeClip(name, length, music);
    a->loop = music;
    return a;
  };
  sm->topBGM = source("topBGM", 60.0f, true);
  sm->desertBGM = source("desertBGM", 60.0f, true);
  sm->jungleBGM = source("jungleBGM", 60.0f, true);
  sm->snowBGM = source("snowBGM", 60.0f, true);
  sm->btnClickSE = source("btnClickSE", 0.2f, false);
  sm->startGameSE = source("startGameSE", 1.5f, false);
  sm->gameClearSE = source("gameClearSE", 2.0f, false);
  sm->crashSound = source("crashSound", 1.2f, false);
  sm->nearMissSE = source("nearMissSE", 0.5f, false);
  sm->skidSE = source("skidSE", 0.7f, false);

  GameObject* canvas = &UiBuilder::CreateCanvas(scene, "Canvas")->gameObject();
  canvas->AddComponent<AudioSource>()->clip = MakeClip("ambience", 30.0f);

  GameObject* input = scene.CreateObject("InputSystem");
  auto* is = input->AddComponent<InputSystem>();
  is->controllType = ControllType::Mobile;
  is->boostUpgrade = {1.0f, 1.2f, 1.4f, 1.6f};
  input->AddComponent<OnScreenJoystick>();

  GameObject* rig = scene.CreateObject("CameraRig");
  rig->transform().SetPosition(Vec3(0, 16, -50));
  rig->AddComponent<CameraFollow>()->zOffset = -50.0f;
  GameObject* anchor = Child(*rig, "CameraAnchor", Vec3(0.0f));
  GameObject* cam = Child(*rig, "Main Camera", Vec3(0.0f));
  cam->transform().SetLocalRotation(math::Euler(12, 0, 0));
  cam->AddComponent<Camera>()->isMain = true;
  cam->AddComponent<CameraShake>()->parent = anchor;

  scene.CreateObject("ScoreManager")->AddComponent<ScoreManager>();
  // The real in-game menu, so the track pauses and ends as a stage does (and a stored first
  // stage's tutorial can be closed).
  InGameMenuRefs menu;
  menu.canvas = canvas;
  menu.soundManagerObject = &sm->gameObject();
  InGameMenu::Build(scene, menu);

  auto* track = scene.CreateObject("VehicleTestTrack")->AddComponent<VehicleTestTrack>();
  track->playerCar = world.LoadTemplate(names::kPlayerCar);
  track->trafficCar = world.LoadTemplate(names::kSedan);
}

}  // namespace

void RegisterVehicleTemplates(World& world) {
  TemplateLibrary& t = world.templates();
  t.Register(names::kPlayerCar, BuildPlayerCar);
  t.Register(names::kSedan, BuildTrafficSedan);
  t.Register(names::kBus, BuildTrafficBus);
  t.Register(names::kTruck, BuildTrafficTruck);
  t.Register(names::kCardboardBoxes, BuildCardboardBoxes);
  using Wrecked = VehicleLooks::Wrecked;
  t.Register(names::kWreck, [](GameObject& root) { BuildWreck(root, Wrecked::Player); });
  t.Register(names::kSedanWreck, [](GameObject& root) { BuildWreck(root, Wrecked::Sedan); });
  t.Register(names::kBusWreck, [](GameObject& root) { BuildWreck(root, Wrecked::Bus); });
  t.Register(names::kTruckWreck, [](GameObject& root) { BuildWreck(root, Wrecked::Truck); });
  t.Register(names::kExplosion, BuildExplosion);
  t.Register(names::kRubbish, BuildRubbish);
  // Stored tilted, so that it tumbles as it falls.
  t.Register(names::kFlyingWheel, BuildFlyingWheel, Vec3(0.0f), math::Euler(20, 0, 10));
  t.Register(names::kHealthPickup, BuildHealthPickup);
  world.scenes().Register(names::kTestScene, BuildVehicleTestScene);
}

}  // namespace meander
