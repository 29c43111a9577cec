// What the game-over panel says wrecked the car. Every thing the game can put on the road that is
// deadly to touch is driven into in a play scene, and the panel names it under the old man's
// comment, from the same fact as the trace's `wrecked` event. The things are found in the
// templates themselves, so one added without its line fails here.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/CourseTemplates.h"
#include "content/InGameMenu.h"
#include "content/SceneryLook.h"
#include "content/VehicleTemplates.h"
#include "menus/PauseMenu.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/FontRasterizer.h"
#include "platform/render/TextLayout.h"
#include "platform/system/Trace.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play/SpawnPoint.h"
#include "play/StageRun.h"
#include "state/GameController.h"
#include "state/SceneNames.h"
#include "state/Tags.h"
#include "support/EmptyCourse.h"
#include "support/TitleTestWorld.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

namespace course = course_templates;
namespace vehicles = vehicle_templates;

constexpr const char* kMeander = "HIT BY THE MEANDER CAR";
constexpr const char* kCar = "CRASHED INTO A CAR";
constexpr const char* kBus = "CRASHED INTO A BUS";
constexpr const char* kTruck = "CRASHED INTO A TRUCK";
constexpr const char* kBox = "HIT A BOX OFF A TRUCK";
constexpr const char* kThrownBag = "HIT BY A TRASH BAG";
constexpr const char* kSign = "OFF THE ROAD AT A SIGN";
constexpr const char* kTree = "HIT A TREE OVER THE ROAD";
constexpr const char* kSite = "HIT THE ROADWORKS";
constexpr const char* kBag = "RAN INTO A TRASH BAG";

/// Each template that holds something deadly, and what the panel says when the car hits it.
std::map<std::string, std::string> ExpectedLines() {
  std::map<std::string, std::string> lines = {
      {course::kMeanderCar, kMeander},
      {course::kSedan, kCar},
      {vehicles::kSedan, kCar},
      {course::kBus, kBus},
      {vehicles::kBus, kBus},
      {course::kTruck, kTruck},
      {vehicles::kTruck, kTruck},
      {course::kCardboardBoxes, kBox},
      {vehicles::kCardboardBoxes, kBox},
      {course::kRubbish, kThrownBag},
      {vehicles::kRubbish, kThrownBag},
  };
  for (const SceneryLook* look : SceneryLook::All()) {
    for (const std::string& sign : course::SignNames(*look))
      lines[sign] = kSign;
    for (const std::string& tree : course::TreeNames(*look))
      lines[tree] = kTree;
    lines[course::ConstructionSiteName(*look)] = kSite;
    lines[course::TrashBagName(*look)] = kBag;
  }
  return lines;
}

/// The first object of `root`'s tree that a car can touch and that is deadly to touch.
GameObject* DeadlyPart(GameObject& root) {
  std::vector<Collider*> colliders;
  root.GetComponentsInChildren<Collider>(colliders);
  for (Collider* c : colliders) {
    if (!c->isTrigger && tags::IsDeadly(c->gameObject().tag())) return &c->gameObject();
  }
  return nullptr;
}

class WreckLinesTest : public TitleTest {
 protected:
  /// The templates with a deadly part, by name.
  std::set<std::string> DeadlyTemplates() {
    world.scenes().Register("Blank", [](Scene&) {});
    EXPECT_TRUE(world.LoadSceneNow("Blank"));
    std::set<std::string> found;
    world.templates().ForEach([&](const TemplateEntry& entry) {
      GameObject* o = scene().Instantiate(Prefab(&entry), Vec3(0, -500, 0), entry.rotation);
      if (o && DeadlyPart(*o)) found.insert(entry.name);
      if (o) scene().Destroy(o);
    });
    Step();
    return found;
  }

  /// A stage of its own with nothing on it, the player's car driving straight on, and `thing`
  /// put in its way: what the game-over panel says, and the trace's `wrecked` event.
  struct Seen {
    std::string line;
    std::string tag;
    std::string name;
  };
  Seen DriveInto(const std::string& thing) {
    Seen seen;
    GameController::GetInstance()->SetPlayingLevel(1);
    GameController::GetInstance()->SetPlayingStage(2);
    TempDir dir;
    EXPECT_TRUE(Trace::Open(dir.File("trace.jsonl")));
    EXPECT_TRUE(world.LoadSceneNow(scene_names::kDesert));
    EmptyTheCourse(world, *scene().FindFirst<SpawnPoint>());
    EXPECT_TRUE(StepUntil([&] { return scene().FindWithTag(tags::kPlayer) != nullptr; }, 20.0));
    StepSeconds(0.5);
    GameObject* car = scene().FindWithTag(tags::kPlayer);
    const Prefab prefab = world.LoadTemplate(thing);
    GameObject* o =
        car ? scene().Instantiate(prefab, Vec3(0, -500, 0), prefab.rotation()) : nullptr;
    GameObject* part = o ? DeadlyPart(*o) : nullptr;
    if (!part) {
      ADD_FAILURE() << thing << " has nothing deadly to drive into";
      Trace::Close();
      return seen;
    }
    // The deadly part just ahead of the car's nose, at the height of its bonnet.
    const Vec3 offset = part->transform().position() - o->transform().position();
    o->transform().SetPosition(car->transform().position() + Vec3(0, 1.5f, 5.0f) - offset);
    auto* run = scene().FindFirst<StageRun>();
    EXPECT_TRUE(StepUntil([&] { return run->HasEnded(); }, 3.0)) << thing;
    auto* menu = scene().FindFirst<PauseMenu>();
    EXPECT_TRUE(StepUntil([&] { return menu->btnRetryGameOver->activeInHierarchy(); }, 5.0));
    seen.line = menu->textWreckGameOver->GetComponent<Text>()->text;
    Trace::Close();
    for (const auto& e : ReadTrace(dir.File("trace.jsonl"), TraceEnd::Closed)) {
      if (e["event"] != "wrecked") continue;
      seen.tag = e["tag"].get<std::string>();
      seen.name = e["name"].get<std::string>();
    }
    return seen;
  }
};

TEST_F(WreckLinesTest, EveryDeadlyThingIsNamedOnTheGameOverPanel) {
  const std::map<std::string, std::string> expected = ExpectedLines();
  std::set<std::string> listed;
  for (const auto& [name, line] : expected)
    listed.insert(name);
  // Every template that can wreck the car has its line here, and nothing else is listed.
  ASSERT_EQ(DeadlyTemplates(), listed);
  for (const auto& [thing, line] : expected) {
    SCOPED_TRACE(thing);
    const Seen seen = DriveInto(thing);
    EXPECT_EQ(seen.line, line);
    // The panel and the trace tell the same wreck.
    EXPECT_TRUE(tags::IsDeadly(seen.tag)) << seen.tag;
    EXPECT_EQ(PauseMenu::LineFor(InGameMenu::WreckLines(), {seen.tag, seen.name}), line);
  }
  // Each line, known things' and the catch-alls alike, fits the panel's strip on one line.
  GameObject* label = scene().FindFirst<PauseMenu>()->textWreckGameOver.get();
  ASSERT_NE(label, nullptr);
  const Text& text = *label->GetComponent<Text>();
  ASSERT_EQ(text.font, "bold");
  FontRasterizer bold;
  ASSERT_TRUE(bold.LoadDefault(FontWeight::Bold));
  TextStyle style;
  style.pixelSize = static_cast<float>(text.fontSize);
  style.wrapWidth = label->GetComponent<RectTransform>()->width();
  TextLayout layout;
  for (const PauseMenu::WreckLine& w : InGameMenu::WreckLines())
    EXPECT_EQ(layout.Measure(bold, w.line, style).lineCount, 1) << w.line;
}

TEST_F(WreckLinesTest, EveryDeadlyTagHasALineForAThingNotYetKnown) {
  const std::vector<PauseMenu::WreckLine> lines = InGameMenu::WreckLines();
  for (const char* tag : tags::kDeadly) {
    SCOPED_TRACE(tag);
    const std::string line = PauseMenu::LineFor(lines, {tag, "SomethingNew"});
    EXPECT_FALSE(line.empty());
    // The game's own words: upper case, short enough for the panel's strip.
    for (char c : line)
      EXPECT_FALSE(c >= 'a' && c <= 'z') << line;
    EXPECT_LE(line.size(), 26u) << line;
  }
  // A run lost with nothing hit (the countdown), or a part that is not deadly, gets no line.
  EXPECT_EQ(PauseMenu::LineFor(lines, {}), "");
  EXPECT_EQ(PauseMenu::LineFor(lines, {tags::kWheel, "CourseFlyingWheel"}), "");
  for (const PauseMenu::WreckLine& w : lines) {
    EXPECT_TRUE(tags::IsDeadly(w.tag)) << w.tag;
    EXPECT_LE(w.line.size(), 26u) << w.line;
  }
}

}  // namespace
}  // namespace meander::test
