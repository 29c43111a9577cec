// The three play scenes and their course templates: every object a play scene needs, the
// templates the spawner uses, the road that grows and is cleaned up behind the player, and the
// meander car's spin.

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/ContentRegistry.h"
#include "content/CourseTemplates.h"
#include "menus/PauseMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBounds.h"
#include "platform/render/RenderSettings.h"
#include "platform/time/Time.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/NextTrigger.h"
#include "play/PlayScreenManager.h"
#include "play/RoadManager.h"
#include "play/ScoreManager.h"
#include "play/SkyBoxAndLightManager.h"
#include "play/SpawnPoint.h"
#include "play/TimedObjectDestroyer.h"
#include "screens/SoundManager.h"
#include "state/GameController.h"
#include "state/Road.h"
#include "state/SceneNames.h"
#include "state/Tags.h"
#include "support/EmptyCourse.h"
#include "support/TestWorld.h"
#include "vehicles/CameraFollow.h"
#include "vehicles/CameraShake.h"
#include "vehicles/FrontCrash.h"
#include "vehicles/InputSystem.h"
#include "vehicles/LostWheels.h"
#include "vehicles/MeanderTraffic.h"
#include "vehicles/RacerController.h"
#include "vehicles/TrafficCar.h"

namespace meander::test {
namespace {

namespace names = course_templates;

// Loads the sceneries by name into a world the fixture has filled with registered content, then
// reads what the loaded scene holds. The spawner and the road trigger found there lead on to the
// templates, which are instantiated and measured one by one. The prop checks compare sampled
// collider reach with the car's width and the lane constants. The last two cases run frames
// instead: one times a spin frame by frame, the other drives for a long stretch and follows road
// segments by serial number.
const char* const kSceneries[] = {scene_names::kDesert, scene_names::kJungle, scene_names::kSnow};

class PlaySceneTest : public WorldTest {
 protected:
  // Runs before each test body, so content is registered and level 1, stage 2 is chosen by the
  // time a scene is loaded. The level and stage are set on the shared GameController rather than
  // on the world.
  PlaySceneTest() {
    RegisterContent(world);
    GameController::GetInstance()->SetPlayingLevel(1);
    GameController::GetInstance()->SetPlayingStage(2);
  }
  // Keeps the template's own rotation, so a lean or turn built into it survives. The object stays
  // in the scene until the caller destroys it or the scene goes.
  GameObject* Make(const Prefab& p) {
    return scene().Instantiate(p, Vec3(0, 0, 500), p.rotation());
  }
  /// Every collider of `o`'s tree sits on an object tagged `tag`; and there is one.
  void ExpectCollidersTagged(GameObject& o, const std::string& tag) {
    std::vector<Collider*> colliders;
    o.GetComponentsInChildren<Collider>(colliders);
    EXPECT_FALSE(colliders.empty()) << o.name();
    // The tag is read from the object that holds the collider, not from the root: a child with a
    // collider but another tag fails here even when the root is tagged correctly.
    for (Collider* c : colliders) {
      EXPECT_FALSE(c->isTrigger) << o.name();
      EXPECT_EQ(c->gameObject().tag(), tag) << o.name() << "/" << c->gameObject().name();
    }
  }
  /// How far across the road `o`'s colliders reach (least and most x) at or below `roof`:
  /// what a car standing on the road can touch. Sampled through each box and ball.
  static std::pair<float, float> ReachBelow(GameObject& o, float roof) {
    std::vector<Collider*> colliders;
    o.GetComponentsInChildren<Collider>(colliders);
    // The range starts inside out, so an object with no sample at or below the roof returns 1e9
    // and -1e9. Seen from the road's middle that is infinitely far away: it passes a check for
    // clearance and fails a check for reach.
    float lo = 1e9f, hi = -1e9f;
    constexpr int kSteps = 12;
    for (Collider* c : colliders) {
      // A collider that is neither box nor ball keeps both values at zero and adds just its own
      // origin to the range.
      Vec3 center(0.0f), half(0.0f);
      if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        center = box->center;
        half = box->size * 0.5f;
      } else if (auto* ball = dynamic_cast<SphereCollider*>(c)) {
        center = ball->center;
        // A ball is sampled as the cube that encloses it, with the radius as half extent on all
        // three axes.
        half = Vec3(ball->radius);
      }
      for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
          for (int k = 0; k <= kSteps; ++k) {
            // Maps the steps 0 to 12 onto -1 to 1 on each axis: 0 gives -1, 3 gives -0.5, 6 gives
            // the centre and 12 gives 1. Both faces are therefore among the samples.
            Vec3 f = Vec3(i, j, k) * (2.0f / kSteps) - Vec3(1.0f);
            Vec3 w = c->transform().TransformPoint(center + f * half);
            // Height is judged after the transform, so for a leaning tree it is the leaned
            // position that decides whether a sample counts.
            if (w.y > roof) continue;
            lo = std::min(lo, w.x);
            hi = std::max(hi, w.x);
          }
        }
      }
    }
    return {lo, hi};
  }
  bool HasMesh(GameObject& o) {
    std::vector<MeshRenderer*> meshes;
    o.GetComponentsInChildren<MeshRenderer>(meshes);
    return !meshes.empty();
  }
};

TEST_F(PlaySceneTest, EachSceneryHoldsEverythingAPlaySceneNeeds) {
  for (const char* name : kSceneries) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(world.LoadSceneNow(name));
    // One frame runs first, so the checks below see a scene that has started and not one that has
    // merely been loaded.
    Step();
    Scene& s = scene();
    auto* spawn = s.FindFirst<SpawnPoint>();
    // ASSERT is used where later lines dereference the result. It leaves the whole test, so the
    // remaining sceneries go unchecked after such a failure, while EXPECT carries on.
    ASSERT_NE(spawn, nullptr);
    ASSERT_NE(spawn->GetStageData(), nullptr);
    GameObject* goal = s.Find("GoalMark");
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(HasMesh(*goal));
    // Compared without tolerance: the mark has to stand at precisely the distance the spawner
    // reports.
    EXPECT_EQ(goal->transform().position().z, static_cast<float>(spawn->GetGoalDistance()));

    EXPECT_NE(s.FindFirst<RoadManager>(), nullptr);
    auto* trigger = s.FindFirst<NextTrigger>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_TRUE(trigger->root);
    EXPECT_EQ(trigger->root->tag(), tags::kRoad);
    EXPECT_EQ(trigger->roadPrefabs.size(), 3u);
    EXPECT_LT(trigger->root->transform().position().z, -50.0f);  // the road starts behind

    auto* sky = s.FindFirst<SkyBoxAndLightManager>();
    ASSERT_NE(sky, nullptr);
    EXPECT_GE(sky->skyboxMaterials.size(), 2u);
    // The intensity list may be longer than the sky list but not shorter, so an index that is
    // valid for a sky is valid for its light as well.
    EXPECT_GE(sky->lightIntensity.size(), sky->skyboxMaterials.size());
    ASSERT_TRUE(sky->lightOnScene);
    EXPECT_EQ(sky->lightOnScene->type, Light::Type::Directional);
    EXPECT_TRUE(s.System<RenderSettings>().skybox);

    Camera* camera = Camera::FindMain(s);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetComponent<CameraShake>(), nullptr);
    EXPECT_TRUE(camera->GetComponent<CameraShake>()->parent);
    auto* follow = s.FindFirst<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    // Being below the follower in the hierarchy is what makes the camera move along with it.
    EXPECT_TRUE(camera->transform().IsChildOf(follow->transform()));
    // Behind and above the start, looking down the road.
    const Vec3 eye = camera->transform().position();
    const Vec3 look = camera->transform().forward();
    EXPECT_GT(eye.y, 5.0f);
    EXPECT_LT(eye.z, -20.0f);
    // The forward vector has length 1, so a z above 0.9 keeps the view within about 26 degrees of
    // straight down the road.
    EXPECT_GT(look.z, 0.9f);
    EXPECT_LT(look.y, 0.0f);

    auto* sounds = s.FindFirst<SoundManager>();
    ASSERT_NE(sounds, nullptr);
    // The list holds addresses, so the loop looks at the manager's own handles; a handle that was
    // left unset fails.
    for (const auto* h :
         {&sounds->topBGM, &sounds->desertBGM, &sounds->jungleBGM, &sounds->snowBGM,
          &sounds->btnClickSE, &sounds->startGameSE, &sounds->gameClearSE, &sounds->crashSound})
      EXPECT_TRUE(*h);
    auto* input = s.FindFirst<InputSystem>();
    ASSERT_NE(input, nullptr);
    EXPECT_FALSE(input->boostUpgrade.empty());
    EXPECT_NE(s.FindFirst<OnScreenJoystick>(), nullptr);
    auto* score = s.FindFirst<ScoreManager>();
    ASSERT_NE(score, nullptr);
    ASSERT_TRUE(score->timeDownTXT);
    EXPECT_TRUE(score->timeDownTXT->text.empty());  // nothing shows unless the countdown runs
    EXPECT_NE(s.FindFirst<PauseMenu>(), nullptr);
    GameObject* canvas = s.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->GetComponent<AudioSource>(), nullptr);

    auto* screen = s.FindFirst<PlayScreenManager>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->soundManagerObject && screen->spawnPointObject &&
                screen->gaugePointObject && screen->gaugeBgObject && screen->cutInObject &&
                screen->cutInIcon && screen->cutInText && screen->startIconObject);
    EXPECT_EQ(screen->cutInSprites.size(), 3u);
    // The gauge needs a range with some width, running from left to right.
    EXPECT_LT(screen->minPosXGaugePoint, screen->maxPosXGaugePoint);
    GameObject* pause = s.Find("btnPause");
    ASSERT_NE(pause, nullptr);
    EXPECT_NE(pause->GetComponent<Button>(), nullptr);
  }
}

TEST_F(PlaySceneTest, TheSpawnersTemplatesAreWhatTheCourseNeeds) {
  // Collects road names over all three sceneries. Duplicates collapse in the set, so one segment
  // shared by two sceneries would leave 8 names instead of 9.
  std::set<std::string> roadNames;
  for (const char* name : kSceneries) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(world.LoadSceneNow(name));
    auto* spawn = scene().FindFirst<SpawnPoint>();
    ASSERT_FALSE(spawn->cars.empty());
    for (const Prefab& p : spawn->cars) {
      GameObject* car = Make(p);
      EXPECT_EQ(car->tag(), tags::kPlayer);
      EXPECT_NE(car->GetComponent<RacerController>(), nullptr);
      EXPECT_NE(car->GetComponent<FrontCrash>(), nullptr);
      scene().Destroy(car);
    }
    ASSERT_FALSE(spawn->trafficCarPrefabs.empty());
    for (const Prefab& p : spawn->trafficCarPrefabs) {
      GameObject* car = Make(p);
      EXPECT_NE(car->GetComponent<TrafficCar>(), nullptr) << p.name();
      EXPECT_NE(car->GetComponent<TimedObjectDestroyer>(), nullptr) << p.name();
      auto* traffic = car->GetComponent<TrafficCar>();
      // The loose parts are templates of their own, held by the traffic car, and need their own
      // timed removal.
      for (const Prefab& loose : {traffic->rubbishModel, traffic->steeringWheelPrefab}) {
        GameObject* thing = Make(loose);
        EXPECT_NE(thing->GetComponent<TimedObjectDestroyer>(), nullptr) << loose.name();
      }
    }
    EXPECT_GE(spawn->trafficSignPrefabs.size(), 2u);
    EXPECT_GE(spawn->treePrefabs.size(), 2u);
    // A copy, so adding trees, the construction site and the trash bag leaves the spawner's sign
    // list as it was. From here on all of them answer to the same obstacle rules.
    std::vector<Prefab> obstacles = spawn->trafficSignPrefabs;
    obstacles.insert(obstacles.end(), spawn->treePrefabs.begin(), spawn->treePrefabs.end());
    obstacles.push_back(spawn->constructionSitePrefab);
    obstacles.push_back(spawn->trashBagPrefab);
    for (const Prefab& p : obstacles) {
      ASSERT_TRUE(p);
      EXPECT_NE(p.name().find(name), std::string::npos) << p.name();  // its own look
      GameObject* o = Make(p);
      EXPECT_EQ(o->tag(), tags::kObstacle) << p.name();
      ExpectCollidersTagged(*o, tags::kObstacle);
      EXPECT_TRUE(HasMesh(*o)) << p.name();
      EXPECT_NE(o->GetComponent<TimedObjectDestroyer>(), nullptr) << p.name();
    }
    auto* trigger = scene().FindFirst<NextTrigger>();
    for (const std::string& road : trigger->roadPrefabs) {
      Prefab p = world.LoadTemplate(road);
      ASSERT_TRUE(p) << road;
      roadNames.insert(road);
      GameObject* segment = Make(p);
      EXPECT_EQ(segment->tag(), tags::kRoad);
      EXPECT_NE(segment->GetComponent<BoxCollider>(), nullptr);
      EXPECT_NE(segment->GetComponent<TimedObjectDestroyer>(), nullptr);
      // The next segment is placed by this length, so the pieces meet without gaps.
      EXPECT_NEAR(RenderedExtent(*segment, Axis::Z), names::kRoadLength, 1e-3f) << road;
      // Each segment brings a trigger of its own, so the road can be continued from any piece and
      // not just from the one in the scene.
      EXPECT_NE(segment->GetComponentInChildren<NextTrigger>(), nullptr);
    }
    Step();
  }
  EXPECT_EQ(roadNames.size(), 9u);  // three of its own per scenery
}

// A sign or tree on the road's edge reaches into the outer lane: a car keeping to that lane's
// centre clears it, one hugging the edge at the drive limit does not. Beside the road it is out
// of reach. Trees lean in from either side.
TEST_F(PlaySceneTest, PropsOnTheRoadsEdgeReachIntoTheOuterLaneButNotItsCentre) {
  for (const char* name : kSceneries) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(world.LoadSceneNow(name));
    auto* spawn = scene().FindFirst<SpawnPoint>();
    const std::vector<float>& at = spawn->positionXOfTrafficSign;
    // The search compares floats exactly, so the spawner's list must contain these very constants;
    // a value that is merely close is not found.
    for (float x :
         {road::kRoadEdgeX[0], road::kRoadEdgeX[1], road::kRoadsideX[0], road::kRoadsideX[1]}) {
      EXPECT_NE(std::find(at.begin(), at.end(), x), at.end()) << x;
    }
    GameObject* car = Make(spawn->cars.front());
    // A roof of 1e9 lifts the height limit, so the car is measured at its full width. Half of that
    // width is what it adds on either side of its centre in the checks below.
    const auto [carLo, carHi] = ReachBelow(*car, 1e9f);
    const float carRoof = 2.6f;
    const float carHalf = (carHi - carLo) * 0.5f;
    scene().Destroy(car);
    std::vector<Prefab> props = spawn->trafficSignPrefabs;
    props.insert(props.end(), spawn->treePrefabs.begin(), spawn->treePrefabs.end());
    // Marks where the trees begin in the joined list: an index below it is a sign, one from it
    // onwards is a tree.
    const std::size_t signs = spawn->trafficSignPrefabs.size();
    for (std::size_t i = 0; i < props.size(); ++i) {
      const Prefab& p = props[i];
      for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(p.name() + (side > 0 ? " on the right" : " on the left"));
        Quat turn = p.rotation();
        // A tree's template carries the lean for the left side. On the right the opposite lean has
        // to be given, since a positive turn about z tips the top towards negative x. Signs keep
        // their rotation on both sides.
        if (i >= signs && side > 0) turn = math::AngleAxis(road::kTreeLeanDegrees, Vec3(0, 0, 1));
        GameObject* edge = scene().Instantiate(p, Vec3(side * road::kRoadEdgeX[1], 0, 500), turn);
        const auto [lo, hi] = ReachBelow(*edge, carRoof);
        // Mirrors the left side so that one comparison serves both. A prop on the left spanning x
        // -11 to -8 has hi -8 and so an inner distance of 8.
        const float inner = side > 0 ? lo : -hi;  // nearest the road's middle
        EXPECT_GT(inner, road::kLaneX[2] + carHalf) << "a car in the outer lane's centre hits it";
        // The prop's inner face must lie between the side of a car centred in the outer lane and
        // the side of a car at the drive limit. The first then clears it and the second overlaps
        // it.
        EXPECT_LT(inner, road::kDriveRightLimit + carHalf) << "a car at the edge passes it";
        if (i >= signs) {
          // Its top leans over the road.
          const Vec3 up = edge->transform().rotation() * Vec3(0, 1, 0);
          // Multiplying by the side makes leaning inwards negative on both: on the left up.x must
          // exceed 0.1, on the right it must be below -0.1.
          EXPECT_LT(up.x * side, -0.1f);
        }
        scene().Destroy(edge);
        GameObject* beside = scene().Instantiate(p, Vec3(side * road::kRoadsideX[1], 0, 500), turn);
        const auto [blo, bhi] = ReachBelow(*beside, carRoof);
        EXPECT_GT(side > 0 ? blo : -bhi, road::kLaneX[2] + carHalf);
        scene().Destroy(beside);
      }
    }
    Step();
  }
}

// What says a prop on the edge is deadly: red and white strips that shine, and a shadow lying
// flat on the road round its foot on either side, a leaning tree's too; neither stands in a car's
// way.
TEST_F(PlaySceneTest, DeadlyPropsShineRedAndWhiteAndCastAFlatShadowOnTheRoad) {
  for (const char* name : kSceneries) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(world.LoadSceneNow(name));
    auto* spawn = scene().FindFirst<SpawnPoint>();
    std::vector<Prefab> props = spawn->trafficSignPrefabs;
    props.insert(props.end(), spawn->treePrefabs.begin(), spawn->treePrefabs.end());
    const std::size_t signs = spawn->trafficSignPrefabs.size();
    for (std::size_t i = 0; i < props.size(); ++i) {
      const Prefab& p = props[i];
      for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(p.name() + (side > 0 ? " on the right" : " on the left"));
        // Placed as the spawner places it.
        Quat turn = p.rotation();
        if (i >= signs && side > 0) turn = math::AngleAxis(road::kTreeLeanDegrees, Vec3(0, 0, 1));
        const Vec3 foot(side * road::kRoadEdgeX[1], 0, 500);
        GameObject* prop = scene().Instantiate(p, foot, turn);
        Step();
        Transform* shadow = prop->transform().Find("Shadow");
        Transform* shine = prop->transform().Find("Reflectors");
        ASSERT_TRUE(shadow && shine);
        const Vec3 at = shadow->position();
        EXPECT_NEAR(at.x, foot.x, 1e-3f);
        EXPECT_NEAR(at.z, foot.z, 1e-3f);
        EXPECT_GT(at.y, 0.0f);  // over the road's paint
        EXPECT_LT(at.y, 0.1f);
        EXPECT_NEAR(shadow->up().y, 1.0f, 1e-5f) << "the shadow does not lie flat";
        const auto* strips = shine->gameObject().GetComponent<MeshRenderer>();
        ASSERT_TRUE(strips && strips->mesh);
        EXPECT_GT(strips->emission, 0.0f);
        bool red = false, white = false;
        for (const Vec3& c : strips->mesh->colors) {
          red = red || (c.x > 0.8f && c.y < 0.2f && c.z < 0.2f);
          white = white || std::min({c.x, c.y, c.z}) > 0.9f;
        }
        EXPECT_TRUE(red && white);
        for (Transform* look : {shadow, shine}) {
          std::vector<Collider*> colliders;
          look->gameObject().GetComponentsInChildren<Collider>(colliders);
          EXPECT_TRUE(colliders.empty()) << look->gameObject().name();
        }
        scene().Destroy(prop);
      }
    }
    Step();
  }
}

TEST_F(PlaySceneTest, TheMeanderCarDrivesItselfAndSpinsAboutItsUpright) {
  ASSERT_TRUE(world.LoadSceneNow("Desert"));
  auto* spawn = scene().FindFirst<SpawnPoint>();
  // Starts without rotation, so the car faces along z and forward.z can serve as the measure of
  // its turn.
  GameObject* car =
      scene().Instantiate(spawn->meanderTrafficCar, Vec3(0, 0, 100), math::Identity());
  EXPECT_EQ(car->tag(), tags::kCar);
  auto* traffic = car->GetComponent<TrafficCar>();
  ASSERT_NE(traffic, nullptr);
  EXPECT_TRUE(traffic->isActive);
  EXPECT_GT(traffic->moveSpeed, 0.0f);
  auto* meander = car->GetComponent<MeanderTraffic>();
  ASSERT_NE(meander, nullptr);
  EXPECT_TRUE(meander->crashParticle);
  EXPECT_LT(meander->minPositionX, -12.0f);
  EXPECT_GT(meander->maxPositionX, 12.0f);
  auto* anim = car->GetComponent<AnimationPlayer>();
  ASSERT_NE(anim, nullptr);
  ASSERT_TRUE(anim->HasState("Spin") && anim->HasState("Normal"));
  for (const AnimationState& st : anim->states())
    EXPECT_FALSE(st.realTime) << st.name;  // game time: it stops while the game is frozen
  // At double speed a frame of 1/60 real second advances game time by 1/30.
  Time::SetTimeScale(2.0f);
  Step();
  traffic->carGimmick = TrafficCar::CarGimmick::SPIN_DRIVE;
  // The spin is announced first, half a real second of hazards while it drives on straight.
  int announced = 0;
  // The cap of 120 frames ends the wait if the spin never begins, and the count then fails the
  // check after the loop.
  for (; announced < 120 && traffic->playingGimmick() != TrafficCar::CarGimmick::SPIN_DRIVE;
       ++announced) {
    EXPECT_NEAR(car->transform().forward().z, 1.0f, 1e-5f);
    Step();
  }
  EXPECT_NEAR(announced, 31, 2);  // 1 game second at 1/30 a frame
  float turned = 0.0f;
  for (int i = 0; i < 10; ++i) {
    Step();
    // The value is 0 facing ahead, 1 sideways and 2 facing back, so more than 0.5 means a turn
    // beyond 60 degrees. The largest value is kept because a spin comes round to the front again.
    turned = std::max(turned, 1.0f - car->transform().forward().z);
    EXPECT_NEAR(car->transform().up().y, 1.0f, 0.05f);  // upright while it spins
  }
  EXPECT_GT(turned, 0.5f);
  // How a boost ends the spin.
  traffic->carGimmick = TrafficCar::CarGimmick::NORMAL;
  anim->Play("Normal");
  // No frame runs between Play and this check, so starting the normal state has to straighten the
  // car at once.
  EXPECT_NEAR(car->transform().forward().z, 1.0f, 1e-5f);
  Step();
  EXPECT_FALSE(anim->IsPlaying("Spin"));
}

TEST_F(PlaySceneTest, TheMeanderCarLosesItsWheelsOneByOneAndEachRollsAwayOnTheRoad) {
  ASSERT_TRUE(world.LoadSceneNow("Desert"));
  auto* spawn = scene().FindFirst<SpawnPoint>();
  GameObject* car = scene().Instantiate(spawn->meanderTrafficCar, Vec3(0, 0, 60), math::Identity());
  auto* traffic = car->GetComponent<TrafficCar>();
  Time::SetTimeScale(2.0f);
  StepSeconds(1.0);  // up to its cruise
  Transform* body = car->transform().Find("Body");
  ASSERT_NE(body, nullptr);
  // In the order they come off.
  const char* const wheels[] = {"WheelRearLeft", "WheelFrontRight", "WheelRearRight",
                                "WheelFrontLeft"};
  auto shown = [&](const char* name) {
    Transform* w = car->transform().Find(name);
    auto* r = w ? w->gameObject().GetComponent<MeshRenderer>() : nullptr;
    return r && r->enabled();
  };
  auto underside = [&](const char* name) {
    const Vec3 at = car->transform().Find(name)->localPosition();
    // The point of the body over the wheel's place, at the body's floor.
    return body->TransformPoint(Vec3(at.x, 0.45f, at.z)).y;
  };
  std::array<float, 4> before{};
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(shown(wheels[i])) << wheels[i];
    before[i] = underside(wheels[i]);
  }

  traffic->carGimmick = TrafficCar::CarGimmick::FLYING_WHEEL;
  GameObject* wheel = nullptr;
  for (int i = 0; i < 120 && !wheel; ++i) {
    Step();
    wheel = scene().FindWithTag(tags::kWheel);
  }
  ASSERT_NE(wheel, nullptr) << "no wheel came off";
  // The rear left one, from its own corner and clear of the car's side, rolling on.
  EXPECT_FALSE(shown(wheels[0]));
  for (std::size_t i = 1; i < 4; ++i)
    EXPECT_TRUE(shown(wheels[i])) << wheels[i];
  const Vec3 c = car->transform().position();
  const Vec3 w = wheel->transform().position();
  EXPECT_LT(w.x, c.x - 2.0f);
  EXPECT_NEAR(w.z, c.z - 2.7f, 1.0f);
  auto* rolling = wheel->GetComponent<Rigidbody>();
  ASSERT_NE(rolling, nullptr);
  EXPECT_NEAR(rolling->velocity().z, car->GetComponent<Rigidbody>()->velocity().z, 3.0f);
  // Turning about its axle as a wheel rolling at that speed does.
  const float spin = glm::dot(rolling->angularVelocity(), wheel->transform().right());
  EXPECT_GT(spin * car->GetComponent<LostWheels>()->wheelRadius, rolling->velocity().z * 0.8f);
  // The car sits lower on that corner, half as much on the two beside it, the far one as it was.
  const float drop = car->GetComponent<LostWheels>()->cornerDrop;
  EXPECT_GT(drop, 0.4f);  // enough to see
  EXPECT_NEAR(underside(wheels[0]), before[0] - drop, 0.06f);
  EXPECT_NEAR(underside("WheelFrontLeft"), before[3] - drop * 0.5f, 0.06f);
  EXPECT_NEAR(underside("WheelRearRight"), before[2] - drop * 0.5f, 0.06f);
  EXPECT_NEAR(underside(wheels[1]), before[1], 0.06f);

  // Two game seconds on it is still on the road, rolled far, and the car has left it behind.
  Handle<GameObject> loose = wheel;
  const float cameOffAt = w.z;
  StepSeconds(1.0);
  ASSERT_TRUE(loose) << "the car knocked its own wheel away";
  EXPECT_LT(loose->transform().position().y, 1.3f);
  EXPECT_GT(loose->transform().position().z, cameOffAt + 40.0f);
  EXPECT_LT(loose->transform().position().z, car->transform().position().z - 10.0f);

  // The next loss takes the next wheel round the car.
  traffic->carGimmick = TrafficCar::CarGimmick::FLYING_WHEEL;
  StepSeconds(1.0);
  EXPECT_FALSE(shown(wheels[1]));
  EXPECT_TRUE(shown(wheels[2]));
  std::vector<GameObject*> lost;
  scene().FindAllWithTag(tags::kWheel, lost);
  EXPECT_EQ(lost.size(), 2u);
}

TEST_F(PlaySceneTest, TheRoadGrowsAheadInItsCycleAndWhatIsLeftBehindIsCleanedUp) {
  // A stage without events: the player's car drives straight on by itself.
  ASSERT_TRUE(world.LoadSceneNow("Jungle"));
  EmptyTheCourse(world, *scene().FindFirst<SpawnPoint>());
  std::vector<std::string> made;
  // Seeded with what the loaded scene already holds, so the segment the scene starts with is not
  // counted as made.
  std::set<std::uint64_t> known;
  for (const auto& o : scene().objects())
    known.insert(o->serial());
  std::size_t peakObjects = 0;
  // 5400 frames, which is 90 seconds at 60 frames a second.
  for (int frame = 0; frame < 60 * 90; ++frame) {
    Step();
    int roads = 0;
    for (const auto& o : scene().objects()) {
      if (o->IsDestroyed() || !o->CompareTag(tags::kRoad)) continue;
      ++roads;
      // The insert succeeds just the first time a serial is seen, so each segment is listed once,
      // in the order it appeared, however many frames it lives.
      if (known.insert(o->serial()).second) made.push_back(o->name());
    }
    EXPECT_LE(roads, 4) << frame;
    peakObjects = std::max(peakObjects, scene().objectCount());
  }
  GameObject* player = scene().FindWithTag(tags::kPlayer);
  ASSERT_NE(player, nullptr);
  const float z = player->transform().position().z;
  EXPECT_GT(z, 2500.0f);
  // Ahead of the car there is always road for traffic 400 units out.
  ASSERT_GE(made.size(), 4u);
  EXPECT_EQ(made[0], "RoadJungle2");
  EXPECT_EQ(made[1], "RoadJungle3");
  EXPECT_EQ(made[2], "RoadJungle1");
  // Counts the starting segment along with those made, and takes the road to begin at z -100. With
  // 4 made, it ends 5 lengths beyond that point.
  const float roadEnd = names::kRoadLength * static_cast<float>(made.size() + 1) - 100.0f;
  EXPECT_GT(roadEnd - z, 400.0f);
  // The peak over the whole drive is bounded, not the final count, so a pile that is cleared late
  // would still show.
  EXPECT_LT(peakObjects, 2000u);
}

}  // namespace
}  // namespace meander::test
