// The vehicle templates: what each carries, the wreck each car leaves, how fast the cars go at
// the play scenes' time scale, and the VehicleTest scene run end to end with scripted input and
// a trace.

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentRegistry.h"
#include "content/VehicleTemplates.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBounds.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"
#include "state/Road.h"
#include "state/Tags.h"
#include "support/SourcePaths.h"
#include "support/TestWorld.h"
#include "support/TraceReader.h"
#include "vehicles/FrontCrash.h"
#include "vehicles/HealthTrigger.h"
#include "vehicles/RacerController.h"
#include "vehicles/TrafficCar.h"
#include "vehicles/TrafficHealth.h"
#include "vehicles/Truck.h"

namespace meander::test {
namespace {

namespace names = vehicle_templates;

// Builds the vehicle templates in a test world, checks their parts, tags and linked prefabs, and
// then drives them to measure wrecks and speeds. The constructor registers the content first, so
// tests can load a template or the test scene by its name. Some tests inspect an object as soon as
// it is instantiated; others step the world and look at what has become of it. The derived scene
// fixture works from a trace instead: it runs the test scene for ten seconds, with or without
// scripted input, and its tests search the recorded events.
class VehicleTemplatesTest : public WorldTest {
 protected:
  VehicleTemplatesTest() { RegisterContent(world); }
  GameObject* Spawn(const char* name) {
    return scene().Instantiate(world.LoadTemplate(name), Vec3(0, 0, 0), math::Identity());
  }
  template <class T>
  int Count(GameObject* o) {
    std::vector<T*> all;
    o->GetComponentsInChildren<T>(all);
    return static_cast<int>(all.size());
  }
  // The body's velocity is per scaled second, so it is multiplied by the time scale to give
  // distance per real second: a velocity of 35 at scale 2 counts as 70. The car must have a
  // Rigidbody.
  static float RealSpeed(GameObject* car) {
    return car->GetComponent<Rigidbody>()->velocity().z * Time::timeScale();
  }
};

TEST_F(VehicleTemplatesTest, ThePlayerCarHasEverythingItDrivesWith) {
  GameObject* car = Spawn(names::kPlayerCar);
  EXPECT_EQ(car->tag(), tags::kPlayer);
  EXPECT_EQ(car->name(), names::kPlayerCar);
  auto* racer = car->GetComponent<RacerController>();
  ASSERT_NE(racer, nullptr);
  EXPECT_NE(car->GetComponent<FrontCrash>(), nullptr);
  EXPECT_NE(car->GetComponent<AudioSource>(), nullptr);
  EXPECT_NE(car->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(Count<WheelCollider>(car), 4);
  ASSERT_EQ(racer->wheel_Colliders.size(), 4u);
  ASSERT_EQ(racer->wheel_Transforms.size(), 4u);
  for (auto& w : racer->wheel_Transforms)
    EXPECT_NE(w->GetComponent<MeshRenderer>(), nullptr);
  EXPECT_TRUE(racer->COM && racer->carBody && racer->boostParticle1 && racer->boostParticle2);
  EXPECT_FALSE(car->GetComponent<FrontCrash>()->healthUpgrade.empty());
  EXPECT_TRUE(car->GetComponent<FrontCrash>()->deadPrefab);
  EXPECT_TRUE(car->GetComponent<FrontCrash>()->deadExplosion);
}

TEST_F(VehicleTemplatesTest, TrafficCarsCarryTheirTagsHealthAndHeadlights) {
  struct Case {
    const char* name;
    const char* tag;
  };
  for (Case c : {Case{names::kSedan, tags::kCar}, Case{names::kBus, tags::kBus},
                 Case{names::kTruck, tags::kTruck}}) {
    GameObject* car = Spawn(c.name);
    EXPECT_EQ(car->tag(), c.tag) << c.name;
    auto* tc = car->GetComponent<TrafficCar>();
    ASSERT_NE(tc, nullptr) << c.name;
    EXPECT_TRUE(tc->headlightLeft && tc->headlightRight) << c.name;
    EXPECT_TRUE(tc->rubbishModel && tc->steeringWheelPrefab) << c.name;
    auto* health = car->GetComponent<TrafficHealth>();
    ASSERT_NE(health, nullptr) << c.name;
    EXPECT_TRUE(health->deadModel && health->damageParticle) << c.name;
  }
  // The truck spawned in the loop's last round is still in the scene, so it is found by name
  // rather than spawned again.
  GameObject* truck = scene().Find(names::kTruck);
  ASSERT_NE(truck->GetComponent<Truck>(), nullptr);
  GameObject* load = Spawn(names::kCardboardBoxes);
  std::vector<Rigidbody*> boxes;
  load->GetComponentsInChildren<Rigidbody>(boxes);
  // An empty list would let the loop below pass without checking a single box.
  ASSERT_FALSE(boxes.empty());
  for (Rigidbody* b : boxes)
    EXPECT_EQ(b->gameObject().tag(), tags::kCardboardBox);
}

TEST_F(VehicleTemplatesTest, TheLooseThingsHaveTheirTags) {
  EXPECT_EQ(Spawn(names::kFlyingWheel)->tag(), tags::kWheel);
  GameObject* rubbish = Spawn(names::kRubbish);
  std::vector<Rigidbody*> bags;
  rubbish->GetComponentsInChildren<Rigidbody>(bags);
  ASSERT_FALSE(bags.empty());
  for (Rigidbody* b : bags)
    EXPECT_EQ(b->gameObject().tag(), tags::kObstacle);
  std::vector<Rigidbody*> pieces;
  Spawn(names::kWreck)->GetComponentsInChildren<Rigidbody>(pieces);
  EXPECT_GE(pieces.size(), 2u);
  GameObject* pickup = Spawn(names::kHealthPickup);
  EXPECT_NE(pickup->GetComponent<HealthTrigger>(), nullptr);
  EXPECT_TRUE(pickup->GetComponent<Collider>()->isTrigger);
  GameObject* explosion = Spawn(names::kExplosion);
  // The handle turns empty when the object is destroyed, where the raw pointer would be left
  // dangling, so it has to be taken before the steps.
  Handle<GameObject> gone = explosion;
  StepSeconds(2.0);
  EXPECT_FALSE(gone);  // it removes itself once it has burnt out
}

// Returns a reference, so the empty list for an object with no renderer or mesh is static and
// outlives the call. Otherwise the result refers to the mesh's own colours and is good only as
// long as the mesh is.
const std::vector<Vec3>& Colours(const GameObject& o) {
  static const std::vector<Vec3> none;
  const auto* r = o.GetComponent<MeshRenderer>();
  return r && r->mesh ? r->mesh->colors : none;
}

// The colour most of a mesh's vertices have: a wreck's burnt paint.
Vec3 MainColour(const GameObject& o) {
  // Colours are matched exactly, so two near shades count apart. For vertices A B B A B the result
  // is B with 3. In a tie the colour met first wins, and a mesh with no colours gives black, which
  // CharredOneOf refuses.
  const std::vector<Vec3>& colours = Colours(o);
  Vec3 best(0.0f);
  long most = 0;
  for (const Vec3& c : colours) {
    const long n = std::count(colours.begin(), colours.end(), c);
    if (n > most) {
      most = n;
      best = c;
    }
  }
  return best;
}

float Brightest(Vec3 c) {
  return std::max({c.x, c.y, c.z});
}

// `burnt` is one of `colours` darkened and dulled a little, and still a colour, not black.
bool CharredOneOf(Vec3 burnt, const std::vector<Vec3>& colours) {
  // Besides refusing black, this keeps the division by the burnt colour's brightest channel away
  // from zero.
  if (Brightest(burnt) < 0.3f) return false;
  for (const Vec3& c : colours) {
    // Dividing by the brightest channel takes out how dark a colour is, so only the hue is
    // compared. Paint (1, 0.2, 0.1) burnt to (0.5, 0.15, 0.1) has hues (1, 0.2, 0.1) and (1, 0.3,
    // 0.2): they differ by at most 0.1, and 0.5 is below 0.8, so it matches. Black paint never
    // matches, since nothing is darker than 0.
    const Vec3 hue = c / Brightest(c);
    const Vec3 burntHue = burnt / Brightest(burnt);
    const Vec3 d = glm::abs(hue - burntHue);
    if (Brightest(burnt) < Brightest(c) * 0.8f && std::max({d.x, d.y, d.z}) < 0.2f) return true;
  }
  return false;
}

TEST_F(VehicleTemplatesTest, EachCarLeavesAWreckOfItsOwnPaintCharredAndNoHigherThanABus) {
  world.LoadSceneNow(names::kTestScene);  // a road under the wrecks
  Time::SetTimeScale(2.0f);
  struct Case {
    const char* car;
    const char* wreck;
  };
  const Case cases[] = {{names::kPlayerCar, names::kWreck},
                        {names::kSedan, names::kSedanWreck},
                        {names::kBus, names::kBusWreck},
                        {names::kTruck, names::kTruckWreck}};
  // The cars stand at x = -40, -15, 10 and 35, in the order of the cases.
  float x = -40.0f;
  for (const Case& c : cases) {
    GameObject* car =
        scene().Instantiate(world.LoadTemplate(c.car), Vec3(x, 0, 0), math::Identity());
    x += 25.0f;
    // The player's car names its wreck in FrontCrash and traffic in TrafficHealth; with neither,
    // this stays empty and the assertion below stops the test.
    Prefab left;
    if (auto* crash = car->GetComponent<FrontCrash>()) left = crash->deadPrefab;
    if (auto* health = car->GetComponent<TrafficHealth>()) left = health->deadModel;
    ASSERT_TRUE(left) << c.car;
    EXPECT_EQ(left.name(), c.wreck) << c.car;
    GameObject* body =
        car->transform().Find("Body") ? &car->transform().Find("Body")->gameObject() : nullptr;
    ASSERT_NE(body, nullptr) << c.car;
    // Copied, not referenced, because the car is destroyed before its paint is compared with the
    // wreck's. Its position is copied for the same reason.
    const std::vector<Vec3> paint = Colours(*body);
    const Vec3 carAt = car->transform().position();
    if (auto* health = car->GetComponent<TrafficHealth>()) {
      health->ChangeHealth(-100);  // wrecked: the pieces get their burst
    } else {
      // The player's car has no TrafficHealth to wreck it, so the swap is made by hand and its
      // pieces get no burst from ChangeHealth.
      scene().Destroy(car);
      scene().Instantiate(left, carAt, math::Identity());
    }
    Step();
    GameObject* wreck = scene().Find(c.wreck);
    ASSERT_NE(wreck, nullptr) << c.car;
    const Transform* chassis = wreck->transform().Find("WreckChassis");
    ASSERT_NE(chassis, nullptr) << c.car;
    const Vec3 burnt = MainColour(chassis->gameObject());
    // One of the car's own colours, darker, and not black.
    EXPECT_TRUE(CharredOneOf(burnt, paint))
        << c.car << " " << burnt.x << " " << burnt.y << " " << burnt.z;

    // The burst sends the pieces along the road, never above a bus's roof.
    std::vector<Rigidbody*> pieces;
    wreck->GetComponentsInChildren<Rigidbody>(pieces);
    // The height taken is that of a piece's underside, so a piece counts as high only when the
    // whole of it is. Each step is measured, which catches the peak of the flight and not just
    // where the pieces land.
    float highest = 0.0f;
    for (int i = 0; i < 180; ++i) {
      Step();
      for (Rigidbody* p : pieces)
        highest = std::max(highest, RenderedBounds(p->gameObject()).min.y);
    }
    EXPECT_LT(highest, 4.2f) << c.car;
    // The pointers in `pieces` end with the wreck, so it goes only after the last measurement. The
    // step that follows lets the removal take effect before the next car is placed.
    scene().Destroy(wreck);
    Step();
  }
}

TEST_F(VehicleTemplatesTest, AtTimeScaleTwoThePlayerIsAtSpeedWithinASecondAndTrafficIsSlower) {
  world.LoadSceneNow(names::kTestScene);
  Step();
  GameObject* car = scene().FindWithTag(tags::kPlayer);
  GameObject* traffic = scene().FindWithTag(tags::kCar);
  ASSERT_TRUE(car && traffic);
  StepSeconds(1.0);
  // Read one second in and compared with the speed three seconds later. For a cruise of 70, this
  // must be at least 63 and the traffic's speed between 49 and 66.5.
  float early = RealSpeed(car);
  StepSeconds(3.0);
  float cruise = RealSpeed(car);
  float trafficCruise = RealSpeed(traffic);
  EXPECT_GE(cruise, 60.0f);
  EXPECT_LE(cruise, 80.0f);
  EXPECT_GE(early, 0.9f * cruise);
  EXPECT_LT(trafficCruise, 0.95f * cruise);
  EXPECT_GT(trafficCruise, 0.7f * cruise);
  // It drives straight along its lane on its wheels.
  EXPECT_NEAR(car->transform().position().x, 0.0f, 0.05f);
  EXPECT_NEAR(car->transform().position().y, 0.0f, 0.2f);
}

class VehicleTestSceneTest : public VehicleTemplatesTest {
 protected:
  // An empty path means no scripted input. The trace is opened before the scene loads, so that the
  // spawns made by loading are recorded, and closed before it is read back.
  std::vector<nlohmann::json> Run(const std::string& scriptPath) {
    std::optional<InputScript> script;
    if (!scriptPath.empty()) {
      std::string error;
      // A script that fails to load marks the test as failed but does not stop it: the run goes on
      // without input.
      script = InputScript::Load(scriptPath, error);
      EXPECT_TRUE(script) << error;
    }
    std::string trace = dir.File("t.jsonl");
    EXPECT_TRUE(Trace::Open(trace));
    if (script) {
      // The script is asked for the frame about to run: with the count at 0, it applies its input
      // for frame 1.
      world.SetFrameBeginHook(
          [this, &script] { script->Apply(Time::frameCount() + 1, world.input()); });
    }
    world.LoadSceneNow(names::kTestScene);
    StepSeconds(10.0);
    Trace::Close();
    // The hook holds a reference to the local `script`, so it must be removed before this method
    // returns.
    world.SetFrameBeginHook(nullptr);
    return ReadTrace(trace, TraceEnd::Closed);
  }
  TempDir dir;
};

TEST_F(VehicleTestSceneTest, ScriptedSteeringDrivesThePlayerIntoTheTrafficCar) {
  auto trace = Run(FixturePath("vehicletest-crash.jsonl"));
  const auto* player = FindEvent(trace, "spawn", "template", names::kPlayerCar);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ((*player)["tag"], "Player");
  const auto* traffic = FindEvent(trace, "spawn", "template", names::kSedan);
  ASSERT_NE(traffic, nullptr);
  EXPECT_NEAR((*traffic)["pos"][0].get<float>(), road::kLaneX[2], 1e-4f);  // its lane
  EXPECT_GT((*traffic)["pos"][2].get<float>(), 0.0f);                      // ahead
  const auto* destroyed = FindEvent(trace, "destroy", "name", names::kPlayerCar);
  ASSERT_NE(destroyed, nullptr);
  EXPECT_EQ((*destroyed)["tag"], "Player");
  const auto* wreck = FindEvent(trace, "spawn", "template", names::kWreck);
  ASSERT_NE(wreck, nullptr);
  // The wreck lies where the car was: moved over into the traffic lane, far down the road.
  EXPECT_GT((*wreck)["pos"][0].get<float>(), 6.0f);
  EXPECT_GT((*wreck)["pos"][2].get<float>(), 150.0f);
  // The event's name is tested before `won` is read, because reading a missing key from a const
  // JSON object is undefined and other events need not carry it.
  bool lost = false;
  for (const auto& j : trace)
    lost = lost || (j.value("event", "") == "finish" && j["won"] == false);
  EXPECT_TRUE(lost);
}

TEST_F(VehicleTestSceneTest, WithoutInputThePlayerDrivesPastTheTrafficCar) {
  auto trace = Run("");
  EXPECT_EQ(FindEvent(trace, "destroy", "name", names::kPlayerCar), nullptr);
  // The last two arguments repeat the event's own name, so a finish of either kind, won or lost,
  // would be found.
  EXPECT_EQ(FindEvent(trace, "finish", "event", "finish"), nullptr);
  // The car reports its way down the road once a real second.
  int reports = 0;
  for (const auto& j : trace) {
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. A line without a text gives an empty string and is passed over.
    if (j.value("event", "") == "log" &&
        j.value("text", "").rfind(std::string(names::kPlayerCar) + " at", 0) == 0) {
      ++reports;
    }
  }
  // Ten seconds are run but nine reports are enough, which leaves room for one that falls just
  // outside the run.
  EXPECT_GE(reports, 9);
}

}  // namespace
}  // namespace meander::test
