// Still copies of a template's look: the meshes where a real copy shows them, and nothing that
// would wake, move or be found as the real thing.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/StillCopy.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Counts its wake-ups, to tell a copy that runs from one that only shows.
class Wakes : public Component {
 public:
  // Stays null unless the template's builder sets it, and Awake then counts nothing.
  int* count = nullptr;
  void Awake() override {
    if (count) ++*count;
  }
};

// The constructor registers the "Car" template, and the tests build from it either a real object
// through Instantiate or a still copy through StillCopy::Make. The fixture's awoken counter tells
// the two apart.
class StillCopyTest : public WorldTest {
 protected:
  StillCopyTest() {
    // The builder captures this, so box and awoken are read when the template is built, and the
    // fixture has to be alive then.
    world.templates().Register("Car", [this](GameObject& root) {
      Scene& s = root.scene();
      // The tag, the Wakes component and the lamp's Light are there to be left behind: the second
      // test looks for them in the scene and must find none.
      root.SetTag("Player");
      root.AddComponent<Wakes>()->count = &awoken;
      auto* body = root.AddComponent<MeshRenderer>();
      body->mesh = box;
      body->color = Vec3(0.8f, 0.1f, 0.1f);
      GameObject* wheel = s.CreateObject("Wheel", &root);
      wheel->transform().SetLocalPosition(Vec3(1.0f, 0.5f, 2.0f));
      wheel->transform().SetLocalRotation(math::Euler(0, 90, 0));
      wheel->AddComponent<MeshRenderer>()->castShadows = false;
      wheel->GetComponent<MeshRenderer>()->mesh = box;
      // Rear has no renderer but doubles the scale, so the lamp's local (0, 1, -1) lies at (0, 2,
      // -2) from the root. A copy that skipped Rear's scale would misplace and shrink the lamp.
      // With the first test's half turn and position, it ends at (3, 2.5, 12).
      GameObject* lamp = s.CreateObject("Lamp", s.CreateObject("Rear", &root));
      lamp->transform().parent()->SetLocalScale(Vec3(2.0f));
      lamp->transform().SetLocalPosition(Vec3(0.0f, 1.0f, -1.0f));
      auto* glow = lamp->AddComponent<MeshRenderer>();
      glow->mesh = box;
      glow->emission = 0.7f;
      lamp->AddComponent<Light>();
      // What the template does not show is not copied.
      GameObject* hidden = s.CreateObject("Debris", &root);
      hidden->AddComponent<MeshRenderer>()->mesh = box;
      hidden->SetActive(false);
      auto* off = s.CreateObject("Off", &root)->AddComponent<MeshRenderer>();
      off->mesh = box;
      off->SetEnabled(false);
    });
  }

  /// The shown renderers under `root`, by their object's name.
  static std::map<std::string, MeshRenderer*> Shown(GameObject& root) {
    // Keyed by name, so two shown parts with the same name would collapse into one entry.
    std::vector<MeshRenderer*> all;
    root.GetComponentsInChildren(all);
    std::map<std::string, MeshRenderer*> out;
    for (MeshRenderer* r : all) {
      if (r->enabled()) out[r->gameObject().name()] = r;
    }
    return out;
  }

  MeshRef box = ProceduralMesh::Share(ProceduralMesh::Box(Vec3(1.0f)));
  int awoken = 0;
};

TEST_F(StillCopyTest, ShowsEveryShownMeshWhereARealCopyShowsIt) {
  const Vec3 at(3.0f, 0.5f, 10.0f);
  const Quat turned = math::Euler(0, 180, 0);
  GameObject* real = scene().Instantiate(world.LoadTemplate("Car"), at, turned);
  // Proves that the counter works, which gives the zero in the next test its meaning.
  ASSERT_EQ(awoken, 1);
  GameObject* still = StillCopy::Make(scene(), world.LoadTemplate("Car"), at, turned, "Waiting");
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->name(), "Waiting");
  EXPECT_NE(still->GetComponent<StillCopy>(), nullptr);
  EXPECT_EQ(still->transform().position(), at);

  const auto want = Shown(*real);
  const auto got = Shown(*still);
  ASSERT_EQ(want.size(), 3u);  // the body, the wheel and the lamp
  // With equal counts, finding each wanted name below also proves that the copy shows nothing
  // extra.
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [name, r] : want) {
    SCOPED_TRACE(name);
    // The real root carries the body's mesh, so the copy needs an object of that name besides its
    // own root, "Waiting".
    ASSERT_TRUE(got.count(name));
    const MeshRenderer* c = got.at(name);
    EXPECT_EQ(c->mesh, r->mesh);
    EXPECT_EQ(c->color, r->color);
    EXPECT_EQ(c->emission, r->emission);
    EXPECT_EQ(c->castShadows, r->castShadows);
    const Vec3 dp = c->transform().position() - r->transform().position();
    EXPECT_LT(glm::length(dp), 1e-4f);
    EXPECT_LT(glm::length(c->transform().lossyScale() - r->transform().lossyScale()), 1e-4f);
    // Directions are compared because a quaternion and its negative are the same rotation; forward
    // and up together fix the turn.
    const Vec3 fwd = c->transform().forward() - r->transform().forward();
    const Vec3 up = c->transform().up() - r->transform().up();
    EXPECT_LT(glm::length(fwd) + glm::length(up), 1e-4f);
    EXPECT_LT(glm::length(c->worldBounds().center() - r->worldBounds().center()), 1e-4f);
  }
}

TEST_F(StillCopyTest, NothingOfTheTemplateWakesAndTheCopyIsNotFoundAsTheRealThing) {
  GameObject* still =
      StillCopy::Make(scene(), world.LoadTemplate("Car"), Vec3(0.0f), math::Identity(), "Waiting");
  // A few frames pass so that a wake-up put off to a later frame would be counted too.
  Step(3);
  EXPECT_EQ(awoken, 0);
  EXPECT_EQ(scene().FindWithTag("Player"), nullptr);
  EXPECT_EQ(still->tag(), "Untagged");
  EXPECT_EQ(scene().FindFirst<Wakes>(), nullptr);
  EXPECT_EQ(scene().FindFirst<Light>(), nullptr);
  // Only looks: the marker on the root and a renderer on each part.
  std::vector<Component*> parts;
  still->GetComponentsInChildren(parts);
  for (Component* c : parts) {
    EXPECT_TRUE(dynamic_cast<MeshRenderer*>(c) || dynamic_cast<StillCopy*>(c))
        << c->gameObject().name();
  }
}

TEST_F(StillCopyTest, AnEmptyTemplateGivesAnEmptyCopy) {
  // Covers a default Prefab and the result of loading an unregistered name; both must still give a
  // root object, with no children and no renderer.
  for (const Prefab& prefab : {Prefab(), world.LoadTemplate("nothing by that name")}) {
    GameObject* still = StillCopy::Make(scene(), prefab, Vec3(1.0f), math::Identity(), "Empty");
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->transform().childCount(), 0);
    EXPECT_EQ(still->GetComponent<MeshRenderer>(), nullptr);
  }
}

}  // namespace
}  // namespace meander::test
