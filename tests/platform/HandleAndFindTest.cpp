// Handles and finds: what reads as missing, and which object a find returns.

#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Looks up objects by name, tag and component type, and checks that inactive or destroyed ones are
// passed over. Destroying takes effect for finds and handles at once, while the cleanup of the
// stored objects and components is checked only after a Step. A Handle does not own its target: it
// turns empty when the target goes, even along with its scene.
class Marker : public Component {};
class SubMarker : public Marker {};

class HandleAndFindTest : public WorldTest {};

TEST_F(HandleAndFindTest, FindsSkipInactiveAndDestroyedObjectsAndReturnTheFirstCreated) {
  GameObject* a = scene().CreateObject("Same");
  GameObject* b = scene().CreateObject("Same");
  a->SetTag("Car");
  b->SetTag("Car");
  EXPECT_EQ(scene().Find("Same"), a);
  EXPECT_EQ(scene().FindWithTag("Car"), a);
  a->SetActive(false);
  EXPECT_EQ(scene().Find("Same"), b);
  EXPECT_EQ(scene().FindWithTag("Car"), b);
  scene().Destroy(b);
  // No Step has run since Destroy, yet b is already out of the search, and a is still inactive.
  EXPECT_EQ(scene().FindWithTag("Car"), nullptr);
  a->SetActive(true);
  EXPECT_EQ(scene().FindWithTag("Car"), a);
}

TEST_F(HandleAndFindTest, TagOrderFollowsCreationEvenWhenTaggedLater) {
  GameObject* first = scene().CreateObject("First");
  GameObject* second = scene().CreateObject("Second");
  // Tagged in reverse order on purpose: a list kept in tagging order would return the second
  // object.
  second->SetTag("Player");
  first->SetTag("Player");
  EXPECT_EQ(scene().FindWithTag("Player"), first);
}

TEST_F(HandleAndFindTest, FindFirstSeesSubclassesAndTracksChanges) {
  EXPECT_EQ(scene().FindFirst<Marker>(), nullptr);
  GameObject* o = scene().CreateObject("O");
  auto* sub = o->AddComponent<SubMarker>();
  EXPECT_EQ(scene().FindFirst<Marker>(), sub);
  o->SetActive(false);
  EXPECT_EQ(scene().FindFirst<Marker>(), nullptr);
  o->SetActive(true);
  // Compare with the inactive case above: a disabled object is hidden from the scene's find, but
  // asking the object itself still works.
  EXPECT_EQ(o->GetComponent<Marker>(), sub);
  scene().Destroy(sub);
  EXPECT_EQ(scene().FindFirst<Marker>(), nullptr);
  EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
  // Lookups missed the component straight after Destroy; the object's own list is expected to be
  // empty once a frame has run.
  Step();
  EXPECT_TRUE(o->components().empty());
}

TEST_F(HandleAndFindTest, HandlesOutliveTheirTargetAndScene) {
  Handle<GameObject> obj;
  Handle<Marker> comp;
  {
    GameObject* o = scene().CreateObject("O");
    obj = o;
    comp = o->AddComponent<Marker>();
    Handle<Component> base = comp;  // handles convert to a base type
    EXPECT_TRUE(base);
  }
  EXPECT_TRUE(obj);
  world.scenes().Register("Other", [](Scene&) {});
  // Replaces the current scene, which ends the object and its component without a Destroy call for
  // either.
  world.LoadSceneNow("Other");
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_EQ(comp.get(), nullptr);
}

TEST_F(HandleAndFindTest, ChildrenGoWithTheirParent) {
  GameObject* parent = scene().CreateObject("P");
  GameObject* child = scene().CreateObject("C", parent);
  Handle<GameObject> h = child;
  scene().Destroy(parent);
  // Destroying the parent empties the child's handle right away; the object count is read after
  // the Step.
  EXPECT_FALSE(h);
  Step();
  EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(HandleAndFindTest, InstantiatingAMissingTemplateIsLoggedAndMakesNothing) {
  EXPECT_EQ(scene().Instantiate(world.LoadTemplate("NoSuchThing")), nullptr);
  EXPECT_EQ(scene().objectCount(), 0u);
  // One error for the load and the instantiation together. Instantiate must accept the result of a
  // failed load.
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace meander::test
