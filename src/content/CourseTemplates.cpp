#include "content/CourseTemplates.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/GameAnimations.h"
#include "content/RoadShadow.h"
#include "content/SceneryLook.h"
#include "content/SceneryProps.h"
#include "content/TemplateParts.h"
#include "content/VehicleLooks.h"
#include "content/VehicleTemplates.h"
#include "content/audio/EngineSound.h"
#include "content/audio/GameSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/ui/AnimationPlayer.h"
#include "play/N2Trigger.h"
#include "play/NextTrigger.h"
#include "play/TimedObjectDestroyer.h"
#include "state/Consts.h"
#include "state/Road.h"
#include "state/Tags.h"
#include "state/TimeScale.h"
#include "vehicles/CarLamps.h"
#include "vehicles/LooseWheel.h"
#include "vehicles/LostWheels.h"
#include "vehicles/MeanderTraffic.h"
#include "vehicles/TrafficCar.h"
#include "vehicles/TrafficHealth.h"
#include "vehicles/Truck.h"

namespace meander {

namespace names = course_templates;
namespace vehicles = vehicle_templates;

std::vector<std::string> course_templates::RoadNames(const SceneryLook& look) {
  return {"Road" + look.name + "1", "Road" + look.name + "2", "Road" + look.name + "3"};
}
std::vector<std::string> course_templates::SignNames(const SceneryLook& look) {
  return {"Sign" + look.name + "1", "Sign" + look.name + "2"};
}
std::vector<std::string> course_templates::TreeNames(const SceneryLook& look) {
  return {"Tree" + look.name + "1", "Tree" + look.name + "2"};
}
std::string course_templates::ConstructionSiteName(const SceneryLook& look) {
  return "ConstructionSite" + look.name;
}
std::string course_templates::TrashBagName(const SceneryLook& look) {
  return "TrashBag" + look.name;
}
std::string course_templates::GoalMarkName(const SceneryLook& look) {
  return "GoalMark" + look.name;
}
std::string course_templates::SkylineName(const SceneryLook& look) {
  return "Skyline" + look.name;
}

namespace {

using Kind = SceneryLook::Kind;
using template_parts::AddBox;
using template_parts::AddLight;
using template_parts::AddMesh;
using template_parts::At;
using template_parts::Child;
using template_parts::Scatter;
using template_parts::Shapes;

void AddDestroyer(GameObject& root) {
  root.AddComponent<TimedObjectDestroyer>();
}

/// Registers `name` as `base` built as it is plus `extra`, stored at base's position and
/// rotation.
void RegisterOn(World& world, const std::string& name, const char* base,
                std::function<void(GameObject&)> extra) {
  Prefab basePrefab = world.LoadTemplate(base);
  TemplateBuilder baseBuild = basePrefab ? basePrefab.entry()->build : TemplateBuilder();
  world.templates().Register(
      name,
      [baseBuild, extra](GameObject& root) {
        if (baseBuild) baseBuild(root);
        extra(root);
      },
      basePrefab.position(), basePrefab.rotation());
}

// --- Cars ------------------------------------------------------------------------------------

// The loose things a traffic car or the meander car leaves are the course's own versions, so
// they are cleaned up too.
void UseCourseLooseThings(GameObject& root) {
  World& world = root.world();
  if (auto* car = root.GetComponent<TrafficCar>()) {
    car->rubbishModel = world.LoadTemplate(names::kRubbish);
    car->steeringWheelPrefab = world.LoadTemplate(names::kFlyingWheel);
  }
  if (auto* truck = root.GetComponent<Truck>()) {
    truck->cardboardBoxesModel = world.LoadTemplate(names::kCardboardBoxes);
  }
  if (auto* health = root.GetComponent<TrafficHealth>()) {
    // Each car leaves its own wreck, in its paint.
    const std::string base = health->deadModel ? health->deadModel.name() : std::string();
    const char* wreck = names::kWreck;
    if (base == vehicles::kSedanWreck) wreck = names::kSedanWreck;
    if (base == vehicles::kBusWreck) wreck = names::kBusWreck;
    if (base == vehicles::kTruckWreck) wreck = names::kTruckWreck;
    health->deadModel = world.LoadTemplate(wreck);
  }
}

MeshRenderer* AddLampMesh(GameObject& body, const char* name, const MeshRef& mesh) {
  auto* r = Child(body, name, Vec3(0.0f))->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->castShadows = false;
  return r;
}

ParticleEmitter* AddGlow(GameObject& body, const char* name, Vec3 at, Vec3 color, float size) {
  auto* e = Child(body, name, at)->AddComponent<ParticleEmitter>();
  VehicleLooks::LampGlow(*e, color, size);
  return e;
}

// The lamps the player reads from behind, at the 45 to 60 units the car plays its tricks at,
// where the whole car is some twenty pixels across on a phone: each group lights its lenses and a
// glow around them several times their size. Wide brake lamps wrap over the rear deck, with a
// third high on the rear window; white reversing lamps sit under them; the hazards flash amber on
// all four corners and on the roof bar, which lights the road around the car as well.
void AddMeanderLamps(GameObject& root, GameObject& body) {
  // The glows add to what is behind them: dimmer than the lenses, so that over a bright road
  // they keep their colour instead of burning to white.
  const Vec3 red{0.9f, 0.08f, 0.03f};
  const Vec3 white{0.5f, 0.5f, 0.46f};
  const Vec3 amber{0.85f, 0.3f, 0.0f};
  auto* lamps = root.AddComponent<CarLamps>();
  lamps->brakeLamps = AddLampMesh(body, "BrakeLamps", VehicleLooks::MeanderBrakeLamps());
  lamps->reverseLamps = AddLampMesh(body, "ReverseLamps", VehicleLooks::MeanderReverseLamps());
  lamps->indicatorLeft = AddLampMesh(body, "IndicatorLeft", VehicleLooks::MeanderIndicators(true));
  lamps->indicatorRight =
      AddLampMesh(body, "IndicatorRight", VehicleLooks::MeanderIndicators(false));
  // Off, the tail lamps are a deep red, so braking is a jump from dark to bright.
  lamps->tailTint = 0.3f;
  // Drawn off until the lamps first light them, as the still copy at the start line shows them.
  lamps->brakeLamps->color = Vec3(lamps->tailTint);
  for (MeshRenderer* off :
       {lamps->reverseLamps.get(), lamps->indicatorLeft.get(), lamps->indicatorRight.get()})
    off->color = Vec3(lamps->unlitTint);
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 mirror(side, 1.0f, 1.0f);
    const bool left = side < 0.0f;
    lamps->brakeGlows.push_back(AddGlow(body, left ? "BrakeGlowLeft" : "BrakeGlowRight",
                                        VehicleLooks::kMeanderBrakeAt * mirror, red, 2.0f));
    lamps->reverseGlows.push_back(AddGlow(body, left ? "ReverseGlowLeft" : "ReverseGlowRight",
                                          VehicleLooks::kMeanderReverseAt * mirror, white, 1.5f));
    lamps->hazardGlows.push_back(AddGlow(body, left ? "HazardGlowRearLeft" : "HazardGlowRearRight",
                                         VehicleLooks::kMeanderRearCornerAt * mirror, amber, 1.6f));
    lamps->hazardGlows.push_back(AddGlow(body, left ? "HazardGlowRoofLeft" : "HazardGlowRoofRight",
                                         VehicleLooks::kMeanderRoofLampAt * mirror, amber, 1.4f));
    GameObject* bar = Child(body, left ? "RoofLampLeft" : "RoofLampRight",
                            VehicleLooks::kMeanderRoofLampAt * mirror + Vec3(0.0f, 0.3f, 0.0f));
    lamps->hazardLights.push_back(
        AddLight(*bar, Light::Type::Point, Vec3(1.0f, 0.45f, 0.05f), 0.0f, 9.0f));
  }
  // Hazards at four flashes a real second: two in the warning.
  lamps->hazardPeriod = 0.25f * TimeScale::kPlaying;
}

// The wheels, each an object of its own so that the car can lose them (rear left first, then
// the others round the car), with sparks at each corner for when it drags on the road.
void AddMeanderWheels(GameObject& root, GameObject& body) {
  auto* loose = root.AddComponent<LostWheels>();
  loose->body = &body;
  const float x = VehicleLooks::kMeanderWheelX;
  const float z = VehicleLooks::kMeanderWheelZ;
  const float r = VehicleLooks::kMeanderWheelRadius;
  struct Corner {
    const char* wheel;
    const char* sparks;
    Vec3 at;
  };
  const Corner corners[] = {{"WheelRearLeft", "SparksRearLeft", {-x, r, -z}},
                            {"WheelFrontRight", "SparksFrontRight", {x, r, z}},
                            {"WheelRearRight", "SparksRearRight", {x, r, -z}},
                            {"WheelFrontLeft", "SparksFrontLeft", {-x, r, z}}};
  for (const Corner& c : corners) {
    GameObject* wheel = Child(root, c.wheel, c.at);
    AddMesh(*wheel, VehicleLooks::MeanderWheelOnCar(c.at.x < 0.0f));
    loose->wheels.push_back(wheel);
    auto* sparks =
        Child(body, c.sparks, Vec3(c.at.x, 0.3f, c.at.z))->AddComponent<ParticleEmitter>();
    VehicleLooks::ScrapeSparks(*sparks);
    loose->sparks.push_back(sparks);
  }
  // Lower by most of the wheel's height: the corner drags on the road.
  loose->cornerDrop = 0.7f;
  // Clear of the car's collider even leaning out, or the car would knock it away at once.
  loose->clearance = 1.35f;
  loose->wheelRadius = r;
  loose->wheelWidth = VehicleLooks::kMeanderWheelWidth;
}

void BuildMeanderCar(GameObject& root) {
  World& world = root.world();
  const Vec3 size{3.6f, 2.4f, 8.0f};
  root.SetTag(tags::kCar);
  auto* rb = root.AddComponent<Rigidbody>();
  rb->SetMass(1.0f);
  rb->SetDrag(2.0f);
  rb->SetAngularDrag(5.0f);
  // Upright, as traffic is (it spins by its animation, about its upright only).
  rb->SetFreezeRotation(true);
  AddBox(root, size, Vec3(0, size.y * 0.5f, 0), 0.0f);
  // Its own look (a purple hatchback with a yellow stripe and a light bar on the roof), so the
  // player knows it among the traffic. What is drawn of it apart from the wheels is one object,
  // which sits down on a corner that has lost its wheel.
  GameObject* body = Child(root, "Body", Vec3(0.0f));
  AddMesh(*body, VehicleLooks::MeanderBody());

  auto* car = root.AddComponent<TrafficCar>();
  // Drive value for the cruise: drag 2 on mass 1 settles at drive / 100 units per game second.
  car->moveSpeed = names::kMeanderCruise * 100.0f;
  // Nothing else switches this car on.
  car->isActive = true;
  const Vec3 warm{1.0f, 0.95f, 0.8f};
  car->headlightLeft = AddLight(*Child(root, "HeadlightLeft", {-1.3f, 1.0f, 4.05f}),
                                Light::Type::Spot, warm, 1.0f, 40.0f);
  car->headlightRight = AddLight(*Child(root, "HeadlightRight", {1.3f, 1.0f, 4.05f}),
                                 Light::Type::Spot, warm, 1.0f, 40.0f);

  // A trick is announced for half a real second of play (the play scenes run at twice real
  // speed) by the hazards before the car plays it.
  car->trickWarning = 0.5f * TimeScale::kPlaying;
  AddMeanderLamps(root, *body);
  AddMeanderWheels(root, *body);

  auto* meander = root.AddComponent<MeanderTraffic>();
  // Put back once it has left the road surface sideways.
  meander->minPositionX = -names::kRoadHalfWidth;
  meander->maxPositionX = names::kRoadHalfWidth;
  meander->crashParticle = world.LoadTemplate(names::kSpark);

  // SPIN_DRIVE turns the car about its vertical axis while it drives, a turn every 0.75 game
  // seconds: fast enough that it spins about where it is rather than driving in circles;
  // "Normal" puts it straight again.
  auto* anim = root.AddComponent<AnimationPlayer>();
  AnimationState spin = GameAnimations::Spin(0.75f);
  spin.realTime = false;
  spin.rotationAxis = Vec3(0.0f, 1.0f, 0.0f);
  anim->AddState(spin);
  AnimationState normal{"Normal", 0.0f, false, false};
  normal.rotation = AnimationTrack<float>{0.0f, 0.0f};
  normal.rotationAxis = Vec3(0.0f, 1.0f, 0.0f);
  anim->AddState(normal);
  UseCourseLooseThings(root);
}

void BuildSpark(GameObject& root) {
  auto* e = root.AddComponent<ParticleEmitter>();
  e->color = Vec3(1.0f, 0.85f, 0.3f);
  e->rate = 400.0f;
  e->duration = 0.15f;
  e->lifetime = 0.35f;
  e->startSpeed = 8.0f;
  e->startSize = 0.25f;
  e->destroyWhenDone = true;
}

// --- Road ------------------------------------------------------------------------------------

MeshRef RoadSegmentMesh(const SceneryLook& look, int variant) {
  const float L = names::kRoadLength;
  const float half = names::kRoadHalfWidth;
  Shapes s;
  // The surface's top is at y = 0, like the collider's.
  s.Box({half * 2.0f, 1.0f, L}, {0, -0.5f, L * 0.5f}, look.asphalt);
  // Shoulders and the land on both sides, a little lower so the road stands out.
  for (float side : {-1.0f, 1.0f}) {
    s.Box({3.0f, 0.9f, L}, {side * (half + 1.5f), -0.55f, L * 0.5f}, look.shoulder);
    s.Box({280.0f, 0.5f, L}, {side * (half + 3.0f + 140.0f), -0.3f, L * 0.5f}, look.ground);
    s.Box({0.45f, 0.04f, L}, {side * (half - 1.6f), 0.02f, L * 0.5f}, look.edgeMark);
  }
  // Dashed lines between the lanes.
  for (float x : road::kLaneLineX) {
    for (float z = 4.0f; z + 6.0f <= L; z += 15.0f)
      s.Box({0.4f, 0.04f, 6.0f}, {x, 0.02f, z + 3.0f}, look.laneMark);
  }
  Scatter rnd(static_cast<std::uint32_t>(static_cast<int>(look.kind) * 10 + variant));
  // Patches of different ground, within the segment's length (as is its roadside) so the
  // segment's rendered extent along z is exactly its length.
  for (int i = 0; i < 10; ++i) {
    float side = rnd.Next() < 0.5f ? -1.0f : 1.0f;
    float w = rnd.Range(10, 40), d = rnd.Range(20, 60);
    float z = rnd.Range(d * 0.5f, L - d * 0.5f);
    s.Box({w, 0.1f, d}, {side * rnd.Range(half + 8 + w * 0.5f, 120.0f), 0.0f, z}, look.groundPatch);
  }
  return s.Share();
}

void RegisterRoadSegments(World& world, const SceneryLook& look) {
  const std::vector<std::string> cycle = names::RoadNames(look);
  for (int variant = 1; variant <= 3; ++variant) {
    MeshRef mesh = RoadSegmentMesh(look, variant);
    const scenery_props::Roadside roadside(look, variant, names::kRoadLength);
    world.templates().Register(
        cycle[static_cast<std::size_t>(variant - 1)], [mesh, roadside, cycle](GameObject& root) {
          const float L = names::kRoadLength;
          root.SetTag(tags::kRoad);
          AddMesh(root, mesh);
          for (const MeshRef& piece : roadside.pieces) {
            GameObject* o = Child(root, "Roadside", Vec3(0.0f));
            AddMesh(*o, piece);
            o->GetComponent<MeshRenderer>()->drawDistance = scenery_props::kDrawDistance;
          }
          for (const MeshRef& piece : roadside.smallPieces) {
            GameObject* o = Child(root, "Roadside", Vec3(0.0f));
            AddMesh(*o, piece);
            o->GetComponent<MeshRenderer>()->drawDistance = scenery_props::kSmallDrawDistance;
          }
          AddBox(root, {names::kRoadHalfWidth * 2.0f, 1.0f, L}, {0, -0.5f, L * 0.5f}, 0.8f);
          AddDestroyer(root);
          // Entered once: adds the next segment, then goes.
          GameObject* trigger = Child(root, "NextTrigger", {0, 0, names::kTriggerAt});
          auto* volume = AddBox(*trigger, {names::kRoadHalfWidth * 2.0f, 8.0f, 4.0f}, {0, 4.0f, 0});
          volume->isTrigger = true;
          auto* next = trigger->AddComponent<NextTrigger>();
          next->roadPrefabs = cycle;
          next->root = &root;
          trigger->AddComponent<N2Trigger>();
        });
  }
}

// --- Course obstacles --------------------------------------------------------------------------

void TagObstacle(GameObject& o) {
  o.SetTag(Consts::TAG_OBSTACLE);
}

// What says deadly, on every prop that stands on the road's edge and in every scenery alike: red
// and white, with reflective strips that shine out of the haze and at dusk where a car would hit
// it, and a shadow on the road around its foot, the ground a car must keep off. The roadside's own
// plants and rocks have none of it, so the one cactus that wrecks a car is not one of the many
// that do not.
const Vec3 kDangerRed{0.88f, 0.1f, 0.08f};
const Vec3 kDangerWhite{0.97f, 0.97f, 0.95f};
const Vec3 kDangerBlack{0.08f, 0.08f, 0.09f};
constexpr float kReflectorGlow = 0.6f;

// A flat board facing the player (-z), `outline` given in (x, y), `depth` thick, its face at
// `front`.
void Board(Shapes& s, const std::vector<Vec2>& outline, float depth, float front, Vec3 color) {
  // Extruded along x with the outline in (z, y); a quarter turn about the upright lays its z
  // along x.
  s.mesh.Append(ProceduralMesh::Extrusion(outline, depth, color),
                At({0, 0, front + depth * 0.5f}, math::AngleAxis(90, {0, 1, 0})));
}

// Red and white stripes `count` long on a box of `size` at `at`, striped along `axis` (0: x, 1: y).
void Stripes(Shapes& s, Vec3 size, Vec3 at, int axis, int count, Quat r = math::Identity()) {
  for (int i = 0; i < count; ++i) {
    Vec3 piece = size;
    piece[axis] = size[axis] / static_cast<float>(count);
    Vec3 offset(0.0f);
    offset[axis] = (static_cast<float>(i) + 0.5f) * piece[axis] - size[axis] * 0.5f;
    s.Box(piece, at + r * offset, i % 2 == 0 ? kDangerRed : kDangerWhite, r);
  }
}

// Red and white rings round a trunk of `radius` at its foot, where a car would hit it: only their
// sides, the rest is inside the trunk.
void TrunkBands(Shapes& s, float radius, int sides) {
  Mesh& m = s.mesh;
  const float r = radius + 0.06f;
  for (int band = 0; band < 3; ++band) {
    const float y0 = 0.6f + 0.5f * static_cast<float>(band);
    const Vec3 color = band % 2 == 0 ? kDangerRed : kDangerWhite;
    for (int i = 0; i < sides; ++i) {
      const float a0 = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(sides);
      const float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
      const Vec3 p0(std::cos(a0) * r, y0, std::sin(a0) * r);
      const Vec3 p1(std::cos(a1) * r, y0, std::sin(a1) * r);
      const Vec3 up(0.0f, 0.5f, 0.0f);
      const Vec3 n =
          glm::normalize(Vec3(std::cos(a0) + std::cos(a1), 0.0f, std::sin(a0) + std::sin(a1)));
      const auto base = static_cast<std::uint32_t>(m.positions.size());
      for (Vec3 p : {p0, p1, p1 + up, p0 + up}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(color);
      }
      // Wound to face outwards, as the renderer's front faces are.
      for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u})
        m.indices.push_back(base + k);
    }
  }
}

// A shadow of two flat discs, a darker core on a lighter rim, `half` across and along: only their
// tops, which is all anyone sees of them.
MeshRef RoadShadowMesh(const SceneryLook& look, Vec2 half) {
  Shapes s;
  const Vec3 rim = look.asphalt * 0.62f;
  const Vec3 core = look.asphalt * 0.38f;
  // A disc faces +x; a quarter turn about z lays it face up.
  const Quat up = math::AngleAxis(90, {0, 0, 1});
  s.mesh.Append(ProceduralMesh::Disc(1.0f, 0.0f, 1, 8, rim),
                At({0, 0, 0}, up, Vec3(1.0f, half.x, half.y)));
  s.mesh.Append(ProceduralMesh::Disc(1.0f, 0.0f, 1, 8, core),
                At({0, 0.01f, 0}, up, Vec3(1.0f, half.x * 0.7f, half.y * 0.7f)));
  return s.Share();
}

/// How a deadly prop looks: its own mesh, its reflectors and its shadow.
struct PropLook {
  MeshRef mesh;
  MeshRef reflectors;
  MeshRef shadow;
};

void AddPropLook(GameObject& root, const PropLook& look) {
  AddMesh(root, look.mesh);
  if (look.reflectors) {
    GameObject* r = Child(root, "Reflectors", Vec3(0.0f));
    AddMesh(*r, look.reflectors);
    r->GetComponent<MeshRenderer>()->emission = kReflectorGlow;
  }
  if (look.shadow) {
    GameObject* sh = Child(root, "Shadow", Vec3(0.0f));
    AddMesh(*sh, look.shadow);
    auto* r = sh->GetComponent<MeshRenderer>();
    r->castShadows = false;
    sh->AddComponent<RoadShadow>();
  }
}

// Signs stand on the shoulder; their boards are low, at the height of a car.
void BuildSign(GameObject& root, int which, const PropLook& look) {
  TagObstacle(root);
  AddPropLook(root, look);
  if (which == 1) {
    AddBox(root, {2.6f, 3.0f, 0.8f}, {0, 1.5f, 0});
  } else {
    AddBox(root, {3.4f, 2.6f, 0.7f}, {0, 1.3f, 0});
  }
  AddDestroyer(root);
}

PropLook SignLook(const SceneryLook& look, int which) {
  Shapes s;
  Shapes shine;
  if (which == 1) {
    const Vec3 metal{0.6f, 0.62f, 0.65f};
    // A warning triangle on an A-frame stand: a red board with a white face and a black "!",
    // and a striped plank across the stand's foot.
    s.Box({0.15f, 2.6f, 0.15f}, {-1.0f, 1.2f, 0.2f}, metal, math::AngleAxis(-8, {0, 0, 1}));
    s.Box({0.15f, 2.6f, 0.15f}, {1.0f, 1.2f, 0.2f}, metal, math::AngleAxis(8, {0, 0, 1}));
    Board(s, {{-1.3f, 0.85f}, {1.3f, 0.85f}, {0.0f, 3.0f}}, 0.12f, -0.14f, kDangerRed);
    Board(s, {{-0.86f, 1.1f}, {0.86f, 1.1f}, {0.0f, 2.52f}}, 0.04f, -0.18f, kDangerWhite);
    s.Box({0.2f, 0.62f, 0.04f}, {0, 1.82f, -0.2f}, kDangerBlack);
    s.Box({0.2f, 0.18f, 0.04f}, {0, 1.3f, -0.2f}, kDangerBlack);
    Stripes(shine, {2.5f, 0.4f, 0.1f}, {0, 0.5f, 0.05f}, 0, 3);
  } else {
    // A chevron board on two striped posts: red, its chevrons and posts reflective.
    for (float x : {-1.3f, 1.3f})
      Stripes(shine, {0.2f, 2.4f, 0.2f}, {x, 1.2f, 0}, 1, 4);
    s.Box({3.4f, 1.4f, 0.2f}, {0, 1.8f, -0.15f}, kDangerRed);
    for (float x : {-0.9f, 0.0f, 0.9f}) {
      shine.Box({0.25f, 0.8f, 0.05f}, {x - 0.15f, 1.95f, -0.28f}, kDangerWhite,
                math::AngleAxis(35, {0, 0, 1}));
      shine.Box({0.25f, 0.8f, 0.05f}, {x + 0.15f, 1.65f, -0.28f}, kDangerWhite,
                math::AngleAxis(-35, {0, 0, 1}));
    }
  }
  return {s.Share(), shine.Share(),
          RoadShadowMesh(look, which == 1 ? Vec2(2.2f, 1.6f) : Vec2(2.6f, 1.5f))};
}

PropLook TreeLook(const SceneryLook& look, int which) {
  Shapes s;
  // The trunk's radius and sides, for the bands round its foot.
  float trunk = 0.5f;
  int sides = 6;
  switch (look.kind) {
    case Kind::Desert:
      if (which == 1) {
        // A tall cactus with two arms.
        s.Cylinder(0.7f, 9.0f, {0, 4.5f, 0}, look.leaves, 8);
        trunk = 0.7f;
        sides = 8;
        s.Box({2.2f, 0.7f, 0.7f}, {1.1f, 3.5f, 0}, look.leaves);
        s.Cylinder(0.5f, 3.0f, {2.0f, 5.0f, 0}, look.leaves, 7);
        s.Box({2.0f, 0.7f, 0.7f}, {-1.0f, 5.0f, 0}, look.leaves);
        s.Cylinder(0.5f, 2.6f, {-1.8f, 6.3f, 0}, look.leaves, 7);
      } else {
        // A dead tree with bare branches.
        s.Cylinder(0.5f, 7.0f, {0, 3.5f, 0}, look.trunk, 6);
        s.Cylinder(0.25f, 3.5f, {0.9f, 7.0f, 0}, look.trunk, 5, math::AngleAxis(-30, {0, 0, 1}));
        s.Cylinder(0.25f, 3.0f, {-0.8f, 6.5f, 0.2f}, look.trunk, 5, math::AngleAxis(35, {0, 0, 1}));
        s.Sphere(1.2f, {1.8f, 8.4f, 0}, look.leavesDark, Vec3(1.0f, 0.6f, 1.0f), 2);
      }
      break;
    case Kind::Jungle:
      if (which == 1) {
        s.Cylinder(0.5f, 11.0f, {0, 5.5f, 0}, look.trunk, 6);
        for (int i = 0; i < 6; ++i) {
          Quat yaw = math::AngleAxis(60.0f * static_cast<float>(i), Vec3(0, 1, 0));
          s.Box({0.9f, 0.15f, 5.0f}, Vec3(0, 10.8f, 0) + yaw * Vec3(0, 0, 2.3f), look.leaves,
                yaw * math::AngleAxis(25.0f, Vec3(1, 0, 0)));
        }
        s.Sphere(0.5f, {0.3f, 10.4f, 0.3f}, look.accent);
      } else {
        s.Cylinder(0.7f, 6.0f, {0, 3.0f, 0}, look.trunk, 7);
        trunk = 0.7f;
        sides = 7;
        s.Sphere(3.6f, {0, 8.0f, 0}, look.leaves, Vec3(1.2f, 0.9f, 1.2f), 3);
        s.Sphere(2.4f, {1.5f, 9.5f, 0.5f}, look.leavesDark, Vec3(1.0f), 3);
      }
      break;
    case Kind::Snow:
      if (which == 1) {
        // A fir, its lowest boughs high enough that the bands round its foot show under them.
        s.Cylinder(0.5f, 4.0f, {0, 2.0f, 0}, look.trunk, 6);
        s.ConeAt(3.2f, 5.0f, {0, 3.4f, 0}, look.leaves);
        s.ConeAt(2.5f, 4.5f, {0, 5.8f, 0}, look.leavesDark);
        s.ConeAt(1.7f, 3.8f, {0, 8.0f, 0}, look.ground);
      } else {
        // A birch with a snowy crown.
        s.Cylinder(0.45f, 8.0f, {0, 4.0f, 0}, Vec3(0.92f, 0.9f, 0.86f), 6);
        trunk = 0.45f;
        s.Box({0.5f, 0.3f, 0.5f}, {0, 2.5f, 0}, Vec3(0.15f));
        s.Box({0.5f, 0.3f, 0.5f}, {0, 5.0f, 0}, Vec3(0.15f));
        s.Sphere(2.6f, {0, 8.8f, 0}, look.groundPatch, Vec3(1.0f, 1.2f, 1.0f), 3);
      }
      break;
  }
  Shapes bands;
  TrunkBands(bands, trunk, sides);
  return {s.Share(), bands.Share(), RoadShadowMesh(look, Vec2(2.0f, 2.0f))};
}

void BuildTree(GameObject& root, const PropLook& look) {
  TagObstacle(root);
  AddPropLook(root, look);
  // The trunk stands in the way of a car on the shoulder; the crown is above a car's roof. The
  // trunk is two pieces so that, leaning, only its foot reaches as far as a car can touch.
  AddBox(root, {1.2f, 3.0f, 1.2f}, {0, 1.5f, 0});
  AddBox(root, {1.2f, 6.0f, 1.2f}, {0, 6.0f, 0});
  GameObject* crown = Child(root, "Crown", {0, 8.0f, 0});
  TagObstacle(*crown);
  crown->AddComponent<SphereCollider>()->radius = 2.5f;
  AddDestroyer(root);
}

MeshRef ConstructionSiteMesh(const SceneryLook& look) {
  Shapes s;
  const Vec3 white{0.96f, 0.96f, 0.96f};
  // The barrier across the lane: striped boards on two trestles, with two lamps.
  for (float x : {-2.6f, 2.6f}) {
    s.Box({0.25f, 1.7f, 0.9f}, {x, 0.85f, 0}, Vec3(0.35f));
    s.Cylinder(0.25f, 0.4f, {x, 1.95f, 0}, Vec3(1.0f, 0.75f, 0.2f), 6);
  }
  for (int i = 0; i < 6; ++i) {
    float x = -2.75f + static_cast<float>(i) * 1.1f;
    s.Box({1.1f, 0.55f, 0.2f}, {x + 0.55f, 1.35f, -0.3f}, i % 2 ? white : look.barrier);
    s.Box({1.1f, 0.55f, 0.2f}, {x + 0.55f, 0.65f, -0.3f}, i % 2 ? look.barrier : white);
  }
  // Cones in a taper before it.
  const Vec3 cones[] = {{-2.4f, 0, -6},  {-0.8f, 0, -6}, {0.8f, 0, -6}, {2.4f, 0, -6},
                        {-1.6f, 0, -12}, {0.0f, 0, -12}, {1.6f, 0, -12}};
  for (Vec3 c : cones) {
    s.Box({0.9f, 0.1f, 0.9f}, c + Vec3(0, 0.05f, 0), Vec3(0.2f));
    s.ConeAt(0.42f, 1.3f, c + Vec3(0, 0.1f, 0), look.barrier, 8);
    s.Cylinder(0.3f, 0.2f, c + Vec3(0, 0.7f, 0), white, 8);
  }
  // A pile of gravel behind the barrier.
  s.ConeAt(2.4f, 1.6f, {0, 0, 3.0f}, look.shoulder, 6);
  return s.Share();
}

void BuildConstructionSite(GameObject& root, const MeshRef& mesh) {
  TagObstacle(root);
  AddMesh(root, mesh);
  AddBox(root, {6.4f, 1.8f, 1.0f}, {0, 0.9f, -0.1f});
  int n = 0;
  for (Vec3 c : {Vec3(-2.4f, 0, -6), Vec3(-0.8f, 0, -6), Vec3(0.8f, 0, -6), Vec3(2.4f, 0, -6),
                 Vec3(-1.6f, 0, -12), Vec3(0.0f, 0, -12), Vec3(1.6f, 0, -12)}) {
    GameObject* cone = Child(root, "Cone" + std::to_string(++n), c);
    TagObstacle(*cone);
    AddBox(*cone, {0.9f, 1.4f, 0.9f}, {0, 0.7f, 0});
  }
  GameObject* gravel = Child(root, "Gravel", {0, 0, 3.0f});
  TagObstacle(*gravel);
  AddBox(*gravel, {4.0f, 1.6f, 4.0f}, {0, 0.8f, 0});
  AddDestroyer(root);
}

MeshRef TrashBagMesh(const SceneryLook& look) {
  Shapes s;
  s.Sphere(1.2f, {-0.5f, 1.0f, 0}, look.bag, Vec3(1.0f, 0.85f, 1.0f), 3);
  s.Box({0.3f, 0.5f, 0.3f}, {-0.5f, 2.1f, 0}, look.bag);
  s.Sphere(0.85f, {1.0f, 0.7f, 0.3f}, look.bag, Vec3(1.0f, 0.85f, 1.0f), 3);
  return s.Share();
}

void BuildTrashBag(GameObject& root, const MeshRef& mesh) {
  TagObstacle(root);
  AddMesh(root, mesh);
  // Boxes, not balls: a car runs into a bag instead of riding up it and taking off.
  AddBox(root, {2.4f, 2.2f, 2.4f}, {-0.5f, 1.1f, 0});
  GameObject* small = Child(root, "SmallBag", {1.0f, 0.0f, 0.3f});
  TagObstacle(*small);
  AddBox(*small, {1.7f, 1.5f, 1.7f}, {0, 0.75f, 0});
  AddDestroyer(root);
}

MeshRef GoalMarkMesh(const SceneryLook& look) {
  Shapes s;
  const float half = names::kRoadHalfWidth;
  const Vec3 white{0.97f, 0.97f, 0.97f};
  const Vec3 black{0.1f, 0.1f, 0.12f};
  for (float side : {-1.0f, 1.0f})
    s.Box({1.2f, 12.0f, 1.2f}, {side * (half + 1.5f), 6.0f, 0}, look.accent);
  s.Box({half * 2.0f + 4.2f, 1.0f, 1.0f}, {0, 12.0f, 0}, look.accent);
  // A checkered banner under the crossbar and a checkered line across the road.
  for (int i = 0; i < 15; ++i) {
    float x = -half + 1.0f + static_cast<float>(i) * 2.0f;
    s.Box({2.0f, 1.0f, 0.2f}, {x, 11.0f, 0}, i % 2 ? white : black);
    s.Box({2.0f, 1.0f, 0.2f}, {x, 10.0f, 0}, i % 2 ? black : white);
    s.Box({2.0f, 0.05f, 1.5f}, {x, 0.03f, -0.75f}, i % 2 ? white : black);
    s.Box({2.0f, 0.05f, 1.5f}, {x, 0.03f, 0.75f}, i % 2 ? black : white);
  }
  return s.Share();
}

void RegisterScenery(World& world, const SceneryLook& look) {
  TemplateLibrary& t = world.templates();
  RegisterRoadSegments(world, look);
  const auto signs = names::SignNames(look);
  for (int which = 1; which <= 2; ++which) {
    const PropLook sign = SignLook(look, which);
    t.Register(signs[static_cast<std::size_t>(which - 1)],
               [which, sign](GameObject& root) { BuildSign(root, which, sign); });
  }
  const auto trees = names::TreeNames(look);
  for (int which = 1; which <= 2; ++which) {
    const PropLook tree = TreeLook(look, which);
    // Leaning in from the left; the spawner sets the right-hand lean itself.
    t.Register(
        trees[static_cast<std::size_t>(which - 1)],
        [tree](GameObject& root) { BuildTree(root, tree); }, Vec3(0.0f),
        math::AngleAxis(-road::kTreeLeanDegrees, Vec3(0.0f, 0.0f, 1.0f)));
  }
  MeshRef site = ConstructionSiteMesh(look);
  t.Register(names::ConstructionSiteName(look),
             [site](GameObject& root) { BuildConstructionSite(root, site); });
  MeshRef bag = TrashBagMesh(look);
  t.Register(names::TrashBagName(look), [bag](GameObject& root) { BuildTrashBag(root, bag); });
  MeshRef goal = GoalMarkMesh(look);
  t.Register(names::GoalMarkName(look), [goal](GameObject& root) { AddMesh(root, goal); });
  MeshRef skyline = scenery_props::Skyline(look);
  t.Register(names::SkylineName(look), [skyline](GameObject& root) { AddMesh(root, skyline); });
}

}  // namespace

void RegisterCourseTemplates(World& world) {
  TemplateLibrary& t = world.templates();
  t.Register(names::kSpark, BuildSpark);
  // The loose things first: the cars below refer to them.
  RegisterOn(world, names::kRubbish, vehicles::kRubbish, AddDestroyer);
  RegisterOn(world, names::kFlyingWheel, vehicles::kFlyingWheel, [](GameObject& root) {
    if (auto* wheel = root.GetComponent<LooseWheel>()) wheel->roadHalfWidth = names::kRoadHalfWidth;
    AddDestroyer(root);
  });
  RegisterOn(world, names::kCardboardBoxes, vehicles::kCardboardBoxes, AddDestroyer);
  RegisterOn(world, names::kWreck, vehicles::kWreck, AddDestroyer);
  RegisterOn(world, names::kSedanWreck, vehicles::kSedanWreck, AddDestroyer);
  RegisterOn(world, names::kBusWreck, vehicles::kBusWreck, AddDestroyer);
  RegisterOn(world, names::kTruckWreck, vehicles::kTruckWreck, AddDestroyer);
  for (auto [name, build] :
       {std::pair{names::kSedan, &BuildTrafficSedan}, std::pair{names::kBus, &BuildTrafficBus},
        std::pair{names::kTruck, &BuildTrafficTruck}}) {
    t.Register(name, [build = build](GameObject& root) {
      build(root);
      UseCourseLooseThings(root);
      AddDestroyer(root);
    });
  }
  t.Register(names::kMeanderCar, BuildMeanderCar);
  for (const SceneryLook* look : SceneryLook::All())
    RegisterScenery(world, *look);
}

}  // namespace meander
