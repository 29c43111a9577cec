// The growing road (segments added in a cycle as the player's car enters their triggers), the
// one-shot trigger, the clean-up of what is left behind, and the sky of a scene.

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/system/Random.h"
#include "platform/time/Time.h"
#include "play/N2Trigger.h"
#include "play/NextTrigger.h"
#include "play/RoadManager.h"
#include "play/SkyBoxAndLightManager.h"
#include "play/TimedObjectDestroyer.h"
#include "state/Tags.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Builds a road out of small templates and moves a body through its triggers by hand. A segment
// carries its own trigger, which asks for the next name in the cycle and places it after its root.
// The place in the cycle is kept in the one RoadManager, so it carries on whichever segment's
// trigger is entered. PassThrough makes one clean entry, and Segments and Last then read the
// result from the scene.
class RoadTest : public WorldTest {
 protected:
  RoadTest() {
    // Segments 100 long whose trigger stands 10 into the segment.
    static const MeshRef road =
        ProceduralMesh::Share(ProceduralMesh::Box({30, 1, 100}, {0, -0.5f, 50}));
    // No template is registered under "Missing", which gives the cycle a turn that can create
    // nothing.
    const std::vector<std::string> cycle = {"Seg0", "Seg1", "Missing", "Seg3"};
    for (const char* name : {"Seg0", "Seg1", "Seg3"}) {
      // The list is captured by value because the template runs later, when the constructor's own
      // copy is gone.
      world.templates().Register(name, [cycle](GameObject& root) {
        root.AddComponent<MeshRenderer>()->mesh = road;
        GameObject* trigger = root.scene().CreateObject("Trigger", &root);
        // A local position, so the trigger moves with its segment: a segment placed at 100 has it
        // at 110.
        trigger->transform().SetLocalPosition(Vec3(0, 0, 10));
        auto* volume = trigger->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = Vec3(30, 8, 2);
        auto* next = trigger->AddComponent<NextTrigger>();
        next->roadPrefabs = cycle;
        // The new segment is placed from this object's position and rendered length, not from the
        // trigger's.
        next->root = &root;
      });
    }
    manager = scene().CreateObject("RoadManager")->AddComponent<RoadManager>();
  }

  /// A floating body that the tests move by hand, tagged `tag`.
  GameObject* Mover(const std::string& tag) {
    GameObject* o = scene().CreateObject(tag);
    o->SetTag(tag);
    auto* rb = o->AddComponent<Rigidbody>();
    // Without this the body would fall out of the triggers' height while the tests step.
    rb->SetUseGravity(false);
    o->AddComponent<BoxCollider>()->size = Vec3(2);
    // Waits at z = -50, clear of the triggers these tests place, and the step lets physics see it
    // there before the first entry.
    o->transform().SetPosition(Vec3(0, 2, -50));
    Step();
    return o;
  }
  /// Puts `o` inside the volume at z, then takes it out again.
  void PassThrough(GameObject& o, float z) {
    o.transform().SetPosition(Vec3(0, 2, z));
    Step(2);
    o.transform().SetPosition(Vec3(0, 2, -50));
    Step(2);
  }
  std::vector<std::string> Segments() {
    std::vector<std::string> out;
    for (const auto& o : scene().objects()) {
      if (!o->IsDestroyed() && o->name().rfind("Seg", 0) == 0) out.push_back(o->name());
    }
    return out;
  }
  // Takes the newest object of that name, since the cycle comes round and makes a second "Seg0"
  // while the first is still there.
  GameObject* Last(const std::string& name) {
    GameObject* last = nullptr;
    for (const auto& o : scene().objects()) {
      if (!o->IsDestroyed() && o->name() == name) last = o.get();
    }
    return last;
  }

  Handle<RoadManager> manager;
};

TEST_F(RoadTest, SegmentsFollowInACycleEachAtTheEndOfTheOneBefore) {
  // Entry 2 of the cycle names no template: its turn creates nothing and the cycle moves on.
  scene().Instantiate(world.LoadTemplate("Seg0"), Vec3(0, 0, 0), math::Identity());
  GameObject* car = Mover(tags::kPlayer);
  PassThrough(*car, 10.0f);
  // The index moves on before it is used, so the first segment added is entry 1 and not entry 0.
  EXPECT_EQ(manager->roadIndex, 1);
  ASSERT_NE(Last("Seg1"), nullptr);
  EXPECT_EQ(Last("Seg1")->transform().position(), Vec3(0, 0, 100));
  PassThrough(*car, 110.0f);
  EXPECT_EQ(manager->roadIndex, 2);
  // The turn of the missing entry moved the index from 1 to 2, but there are still just two
  // segments.
  EXPECT_EQ(Segments().size(), 2u);
  PassThrough(*car, 110.0f);  // the same trigger again: another segment
  EXPECT_EQ(manager->roadIndex, 3);
  ASSERT_NE(Last("Seg3"), nullptr);
  // Seg1 stands at 100 and is 100 long, so the segment after it goes to 200. The empty turn leaves
  // no gap.
  EXPECT_EQ(Last("Seg3")->transform().position(), Vec3(0, 0, 200));
  PassThrough(*car, 210.0f);
  // From entry 3 the index goes back to 0, and the new Seg0 stands at 200 + 100 = 300.
  EXPECT_EQ(manager->roadIndex, 0);
  EXPECT_EQ(Last("Seg0")->transform().position(), Vec3(0, 0, 300));
}

TEST_F(RoadTest, ThreeNamesAreUsedInTheOrderOneTwoZero) {
  for (const char* name : {"A0", "A1", "A2"}) {
    world.templates().Register(name, [](GameObject& root) {
      static const MeshRef road = ProceduralMesh::Share(ProceduralMesh::Box({30, 1, 50}));
      root.AddComponent<MeshRenderer>()->mesh = road;
    });
  }
  GameObject* seg = scene().CreateObject("Start");
  // Shifted by half its length, so the box covers 0 to 50 ahead of its root.
  seg->AddComponent<MeshRenderer>()->mesh =
      ProceduralMesh::Share(ProceduralMesh::Box({30, 1, 50}, {0, 0, 25}));
  GameObject* trigger = scene().CreateObject("Trigger", seg);
  auto* volume = trigger->AddComponent<BoxCollider>();
  volume->isTrigger = true;
  volume->size = Vec3(30, 8, 2);
  auto* next = trigger->AddComponent<NextTrigger>();
  next->roadPrefabs = {"A0", "A1", "A2"};
  next->root = seg;
  GameObject* car = Mover(tags::kPlayer);
  std::vector<std::string> made;
  // Four entries into the same trigger go once round the three names and begin again. The added
  // pieces have no triggers of their own to disturb the count.
  for (int i = 0; i < 4; ++i) {
    PassThrough(*car, 0.0f);
    // New objects go to the end of the scene's list, so the last one is the segment just made.
    made.push_back(scene().objects().back()->name());
  }
  EXPECT_EQ(made, (std::vector<std::string>{"A1", "A2", "A0", "A1"}));
  // Each placed after the root, by the root's rendered length.
  EXPECT_EQ(Last("A1")->transform().position(), Vec3(0, 0, 50));
}

TEST_F(RoadTest, OnlyThePlayersCarSetsTriggersOff) {
  scene().Instantiate(world.LoadTemplate("Seg0"), Vec3(0, 0, 0), math::Identity());
  GameObject* gate = scene().CreateObject("Gate");
  gate->transform().SetPosition(Vec3(0, 0, 60));
  auto* volume = gate->AddComponent<BoxCollider>();
  volume->isTrigger = true;
  volume->size = Vec3(30, 8, 2);
  gate->AddComponent<N2Trigger>();
  Handle<GameObject> gateHandle = gate;
  // This body differs from the player's car in its tag alone, so the tag must be what the triggers
  // go by.
  GameObject* traffic = Mover(tags::kCar);
  PassThrough(*traffic, 10.0f);
  PassThrough(*traffic, 60.0f);
  EXPECT_EQ(manager->roadIndex, 0);
  EXPECT_EQ(Segments().size(), 1u);
  EXPECT_TRUE(gateHandle);
  GameObject* car = Mover(tags::kPlayer);
  PassThrough(*car, 60.0f);
  EXPECT_FALSE(gateHandle);
}

// Places single objects with a TimedObjectDestroyer and lets time pass. One is removed when its
// life time is over and the player is far enough ahead, or at once when it has fallen far below
// the world. The player here is a tagged object without a body, since its position is all that
// counts.
class TimedObjectDestroyerTest : public WorldTest {
 protected:
  GameObject* Litter(Vec3 at) {
    GameObject* o = scene().CreateObject("Litter");
    o->transform().SetPosition(at);
    o->AddComponent<TimedObjectDestroyer>();
    return o;
  }
  GameObject* Player(float z) {
    GameObject* p = scene().CreateObject("Player");
    p->SetTag(tags::kPlayer);
    p->transform().SetPosition(Vec3(0, 0, z));
    return p;
  }
};

TEST_F(TimedObjectDestroyerTest, FarBehindGoesOnlyAfterItsLifeTimeOfFrameTime) {
  Handle<GameObject> litter = Litter(Vec3(0, 0, 0));
  Step();
  // 2000 units ahead is well past the limit, so the life time alone decides when the object goes.
  Player(2000.0f);
  StepSeconds(5.0);
  EXPECT_TRUE(litter);
  // Frozen, its clock stands still.
  Time::SetTimeScale(0.0f);
  // Thirty real seconds are more than the whole life time, so a clock on real time would have
  // removed it here.
  StepSeconds(30.0);
  EXPECT_TRUE(litter);
  EXPECT_NEAR(litter->GetComponent<TimedObjectDestroyer>()->currentTime, 5.0f, 0.02f);
  Time::SetTimeScale(1.0f);
  // 5 + 8.9 = 13.9 seconds is just short of the life time of 14, and the next 0.2 takes it to
  // 14.1.
  StepSeconds(8.9);
  EXPECT_TRUE(litter);
  StepSeconds(0.2);
  EXPECT_FALSE(litter);
}

TEST_F(TimedObjectDestroyerTest, ItGoesOnceThePlayerIsMoreThan1050UnitsAhead) {
  struct Case {
    float playerZ;
    bool gone;
  };
  // The limit itself does not count as far enough: at exactly 1050 the object stays, and half a
  // unit more removes it.
  for (Case c : {Case{1050.0f, false}, Case{1050.5f, true}, Case{900.0f, false}}) {
    Handle<GameObject> litter = Litter(Vec3(0, 0, 0));
    GameObject* player = Player(c.playerZ);
    StepSeconds(14.1);
    EXPECT_EQ(!litter, c.gone) << c.playerZ;
    // Both go before the next case, so that its player is the one found by the tag.
    scene().Destroy(player);
    scene().Destroy(litter.get());
    Step();
  }
}

TEST_F(TimedObjectDestroyerTest, BelowTheWorldItGoesAtOnceEvenWithoutAPlayer) {
  Handle<GameObject> fallen = Litter(Vec3(0, -500.5f, 0));
  Handle<GameObject> low = Litter(Vec3(0, -499.0f, 0));
  // One frame is enough for the fall test; it does not wait for the life time.
  Step();
  EXPECT_FALSE(fallen);
  EXPECT_TRUE(low);
  // Longer than the life time of 14 seconds, so the low object's age alone does not remove it.
  StepSeconds(20.0);
  EXPECT_TRUE(low);  // no player: only the fall test applies
}

TEST_F(WorldTest, TheSkyManagerPicksASkyAndItsLightIntensity) {
  std::vector<SkyMaterialRef> skies;
  for (const char* name : {"a", "b", "c"}) {
    auto sky = std::make_shared<SkyMaterial>();
    sky->name = name;
    skies.push_back(sky);
  }
  std::vector<int> picked(3, 0);
  // Forty fixed seeds give the random choice enough tries to reach all three skies, and the same
  // result on each run.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Random::Seed(seed);
    world.LoadSceneNow("Test");
    auto* light = scene().CreateObject("Sun")->AddComponent<Light>();
    // A value that is in neither list entry, so the third sky, which has no intensity, can be seen
    // to leave the light as it was.
    light->intensity = 9.0f;
    auto* manager = scene().CreateObject("Sky")->AddComponent<SkyBoxAndLightManager>();
    manager->skyboxMaterials = skies;
    manager->lightOnScene = light;
    manager->lightIntensity = {1.5f, 1.2f};  // none for the third sky
    Step();
    const SkyMaterialRef chosen = scene().System<RenderSettings>().skybox;
    ASSERT_TRUE(chosen);
    // The names are single letters in list order, so 'b' - 'a' = 1 gives the index back.
    const int i = chosen->name[0] - 'a';
    ++picked[static_cast<std::size_t>(i)];
    EXPECT_EQ(light->intensity, i == 0 ? 1.5f : (i == 1 ? 1.2f : 9.0f)) << i;
  }
  for (int n : picked)
    EXPECT_GT(n, 0);
  // With no skies to choose from and no light, the manager must get through its first frame and
  // leave the scene without a sky.
  world.LoadSceneNow("Test");
  scene().CreateObject("Sky")->AddComponent<SkyBoxAndLightManager>();
  Step();
  EXPECT_FALSE(scene().System<RenderSettings>().skybox);
}

}  // namespace
}  // namespace meander::test
