// Lifecycle order of components and objects through the real frame loop.

#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Checks the order in which component callbacks run as objects are created, toggled, destroyed and
// swapped out with their scene. Each Recorder appends its id and the callback's name to the vector
// behind this pointer, which the fixture aims at its own list while a test is alive. A test acts
// on the scene, advances whole frames with Step, then compares what TakeEvents hands back with the
// exact expected sequence. Calling TakeEvents between actions separates callbacks that run
// immediately from those that wait for a frame.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void Configure() { Log("Configure"); }
  void OnApplicationFocus(bool focus) override { Log(focus ? "Focus" : "Blur"); }
  int value = 0;

 private:
  // Builds entries such as "t.Awake". With no list attached the event is dropped, so a callback
  // outside a fixture's lifetime is harmless.
  void Log(const char* what) {
    if (g_events) g_events->push_back(id_ + "." + what);
  }
  std::string id_;
};

class LifecycleTest : public WorldTest {
 protected:
  // The list is attached before any object exists, so no early Awake is lost. Recorder t sits on
  // the template's root and c on its child, which makes parent and child order visible. The 7
  // differs from the field's default of 0, so reading it back proves the builder's write reached
  // the instance.
  LifecycleTest() {
    g_events = &events;
    world.templates().Register("Thing", [](GameObject& root) {
      root.SetTag("Thing");
      root.AddComponent<Recorder>("t")->value = 7;
      GameObject* child = root.scene().CreateObject("Child", &root);
      child->AddComponent<Recorder>("c");
    });
  }
  // Members are destroyed before the base fixture, so a callback during the base's teardown would
  // otherwise write to a dead vector.
  ~LifecycleTest() override { g_events = nullptr; }
  // Copies the list and empties it, so the next check sees only later events. Some tests call it
  // just to discard setup noise.
  std::vector<std::string> TakeEvents() {
    auto out = events;
    events.clear();
    return out;
  }
  std::vector<std::string> events;
};

TEST_F(LifecycleTest, InstantiationAwakesTheWholeTreeAndStartsOnTheNextFrame) {
  GameObject* thing =
      scene().Instantiate(world.LoadTemplate("Thing"), Vec3(1, 2, 3), math::Identity());
  ASSERT_NE(thing, nullptr);
  // Awake ran inside Instantiate, after the builder set the fields.
  EXPECT_EQ(TakeEvents(),
            (std::vector<std::string>{"t.Awake", "t.OnEnable", "c.Awake", "c.OnEnable"}));
  EXPECT_EQ(thing->GetComponent<Recorder>()->value, 7);
  EXPECT_EQ(thing->transform().position(), Vec3(1, 2, 3));
  // A call right after instantiation comes before Start.
  thing->GetComponent<Recorder>()->Configure();
  Step();
  // Both Starts come before either Update: a first frame does not finish one object before turning
  // to the next.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"t.Configure", "t.Start", "c.Start", "t.Update",
                                                    "c.Update"}));
  Step();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"t.Update", "c.Update"}));
}

TEST_F(LifecycleTest, DestroyedObjectIsMissingAtOnceAndTornDownAtTheEndOfTheFrame) {
  GameObject* thing = scene().Instantiate(world.LoadTemplate("Thing"));
  Handle<GameObject> handle = thing;
  Handle<Recorder> comp = thing->GetComponent<Recorder>();
  Step();
  TakeEvents();
  ASSERT_EQ(scene().FindWithTag("Thing"), thing);
  scene().Destroy(thing);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(comp);
  EXPECT_EQ(scene().FindWithTag("Thing"), nullptr);
  EXPECT_EQ(scene().Find("Child"), nullptr);
  EXPECT_EQ(scene().FindFirst<Recorder>(), nullptr);
  EXPECT_TRUE(TakeEvents().empty());  // nothing runs until the end of the frame
  Step();
  // No Update appears, although the Step ran a full frame: a destroyed object is skipped at once.
  // The root gets both of its callbacks before the child gets its own.
  EXPECT_EQ(TakeEvents(),
            (std::vector<std::string>{"t.OnDisable", "t.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrderAndSkipInactiveObjects) {
  GameObject* a = scene().CreateObject("A");
  a->AddComponent<Recorder>("a");
  GameObject* b = scene().CreateObject("B");
  b->AddComponent<Recorder>("b");
  GameObject* c = scene().CreateObject("C");
  c->AddComponent<Recorder>("c");
  Step();
  TakeEvents();
  b->SetActive(false);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"b.OnDisable"}));
  Step();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"a.Update", "c.Update"}));
  b->SetActive(true);
  Step();
  // OnEnable runs again but Awake and Start do not, and b returns to its old place between a and
  // c.
  EXPECT_EQ(TakeEvents(),
            (std::vector<std::string>{"b.OnEnable", "a.Update", "b.Update", "c.Update"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectAwakesWhenActivated) {
  GameObject* o = scene().CreateObject("O");
  o->SetActive(false);
  // The object must be inactive before this call, since on an active one Awake and OnEnable run
  // without waiting for a frame.
  o->AddComponent<Recorder>("o");
  Step();
  EXPECT_TRUE(TakeEvents().empty());
  o->SetActive(true);
  Step();
  EXPECT_EQ(TakeEvents(),
            (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.Start", "o.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentNeitherStartsNorUpdates) {
  GameObject* o = scene().CreateObject("O");
  auto* r = o->AddComponent<Recorder>("o");
  r->SetEnabled(false);
  Step(2);
  // Awake and OnEnable ran while the component was still enabled. Start stays owed through both
  // frames and is paid after the component is enabled again.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.OnDisable"}));
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"o.OnEnable", "o.Start", "o.Update"}));
}

TEST_F(LifecycleTest, SceneLoadTearsDownTheOldSceneAtTheEndOfTheFrame) {
  world.scenes().Register("Other",
                          [](Scene& s) { s.CreateObject("X")->AddComponent<Recorder>("x"); });
  scene().CreateObject("O")->AddComponent<Recorder>("o");
  Step();
  TakeEvents();
  world.LoadScene("Other");
  EXPECT_EQ(world.activeSceneName(), "Test");
  Step();
  // The old scene gets its last Update before teardown, and the new one is built only after that.
  // There is no x.Start, because it waits for the following frame.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"o.Update", "o.OnDisable", "o.OnDestroy",
                                                    "x.Awake", "x.OnEnable"}));
  EXPECT_EQ(world.activeSceneName(), "Other");
}

TEST_F(LifecycleTest, AsyncLoadKeepsTheOldSceneForAFewFrames) {
  world.scenes().Register("Other", [](Scene&) {});
  world.SetAsyncLoadFrames(3);
  world.LoadSceneAsync("Other");
  Step(2);
  EXPECT_EQ(world.activeSceneName(), "Test");
  Step();
  EXPECT_EQ(world.activeSceneName(), "Other");
}

TEST_F(LifecycleTest, UnknownSceneIsLoggedAndTheSceneStays) {
  world.LoadScene("Nowhere");
  // A load takes effect at the end of a frame, so checking the name without this Step would prove
  // nothing.
  Step();
  EXPECT_EQ(world.activeSceneName(), "Test");
  EXPECT_TRUE(logs.Contains("Nowhere"));
}

TEST_F(LifecycleTest, FocusChangesReachActiveComponentsAtTheNextFrameStart) {
  scene().CreateObject("A")->AddComponent<Recorder>("a");
  GameObject* b = scene().CreateObject("B");
  b->AddComponent<Recorder>("b");
  Step();
  b->SetActive(false);
  // Drops b.OnDisable along with the first frame's events, so the final list can show that b heard
  // nothing of the focus change.
  TakeEvents();
  world.NotifyFocus(false);
  EXPECT_TRUE(TakeEvents().empty());
  Step();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"a.Blur", "a.Update"}));
}

}  // namespace
}  // namespace meander::test
