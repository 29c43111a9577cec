// The "Garage" scene as a whole: its named elements and their layout on a phone held upright,
// the cars it sells, the showroom, the drag surface that turns the orbit camera, and the whole
// flow from browsing to the level's scene, by scripted taps in a test world and in the meander
// executable, the quality buttons, and a cheat code typed into the settings' cheat box.

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/GarageCars.h"
#include "content/VehicleTemplates.h"
#include "garage/CameraMove.h"
#include "garage/GarageFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputScript.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Config.h"
#include "platform/system/QualitySettings.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayer.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/Tags.h"
#include "support/RunMeander.h"
#include "support/SourcePaths.h"
#include "support/TraceReader.h"
#include "vehicles/FrontCrash.h"
#include "vehicles/RacerController.h"

namespace meander::test {
namespace {

using nlohmann::json;

// The controls of each page, as the README lists them for scripted taps.
const std::map<std::string, std::vector<std::string>> kPages = {
    {"GarageMenu",
     {"btnSettings", "btnExit", "btnPrevCar", "btnNextCar", "btnBuyCar", "btnSelectCar",
      "btnUpgradeHealth", "btnUpgradeSpeed", "btnUpgradeBoost"}},
    {"LevelMenu", {"btnLevelDesert", "btnLevelJungle", "btnLevelSnow", "btnLevelBack"}},
    {"ModeMenu",
     {"tglRealisticControl", "btnDifficultyEasy", "btnDifficultyNormal", "btnDifficultyHard",
      "btnModeBack"}},
    {"SettingsPanel",
     {"sldEngineVolume", "sldMusicVolume", "tglShowDistance", "tglCoinAudio", "btnResolution500",
      "btnResolution720P", "btnResolution1080P", "btnQualityLow", "btnQualityMedium",
      "btnQualityHigh", "inpCheat", "btnSettingsClose"}},
    {"ShopOfferWindow", {"btnShopOfferClose"}},
};

// Labels and other named parts the menus and tests refer to.
const char* kLabels[] = {"txtCoins",      "txtVehiclePrice", "imgLock",         "sldHealth",
                         "sldSpeed",      "sldBoost",        "txtHealthPrice",  "txtSpeedPrice",
                         "txtBoostPrice", "txtRecordDesert", "txtRecordJungle", "txtRecordSnow",
                         "txtResolution", "txtQuality",      "Loading",         "DragArea",
                         "MainMenu",      "SpawnPoint",      "Camera-4-Orbit",  "LevelSelect",
                         "GameMode",      "SettingsMenu",    "DragCamera"};

// Helpers that look elements up by name on top of the garage fixture. Named finds inactive objects
// too, so the pages that are not showing can be examined as well.
class GarageSceneTest : public GarageFixture {
 protected:
  // Named stops at the first match and would hide a duplicate, so this goes through the whole
  // scene. Inactive objects count, destroyed ones do not.
  int CountNamed(const std::string& name) {
    int n = 0;
    for (const auto& o : scene().objects())
      n += !o->IsDestroyed() && o->name() == name ? 1 : 0;
    return n;
  }
  // Switches the named page on and the other pages of kPages off, directly and not by taps. Each
  // key of kPages must name an object in the scene, because the result of Named is used unchecked.
  void ShowOnly(const std::string& page) {
    for (const auto& [name, controls] : kPages)
      Named(name)->SetActive(name == page);
  }
  UiLayer& layer() { return scene().System<UiLayer>(); }
  // For names known to be in the scene only: a missing object is not caught here. The result is
  // nullptr if the object has no RectTransform.
  RectTransform* Rect(const std::string& name) {
    return Named(name)->GetComponent<RectTransform>();
  }
};

// The other tests and the tap scripts address elements by name alone, so a missing or doubled name
// would make them fail or act on the wrong element.
TEST_F(GarageSceneTest, EveryNamedElementIsThereOnce) {
  OpenGarage();
  for (const auto& [page, controls] : kPages) {
    EXPECT_EQ(CountNamed(page), 1) << page;
    for (const std::string& c : controls)
      EXPECT_EQ(CountNamed(c), 1) << c;
  }
  for (const char* name : kLabels)
    EXPECT_EQ(CountNamed(name), 1) << name;
  EXPECT_NE(Named("Camera-4-Orbit")->GetComponent<CameraMove>(), nullptr);
  EXPECT_NE(Named("MainMenu")->GetComponent<AudioSource>(), nullptr);
}

// Pages are laid over one screen, so each is shown alone and its controls are measured in pixels.
// The least side is a ninth of the width less half a pixel: 49.5 on the 450 wide screen, 137.5 on
// the 1242 wide one.
TEST_F(GarageSceneTest, EachPagesControlsLieOnScreenApartAndUncoveredOnPhoneScreens) {
  SettingsStore::SetInt(Consts::KEY_CAR_ID, 1);  // a car not owned, so that Buy shows
  // The garage is loaded afresh for each size, after the size is set, so that nothing is left of
  // the layout for the size before.
  for (Vec2 size : {Vec2(450, 975), Vec2(1242, 2688), Vec2(1080, 2340)}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    world.screen().SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    // The settings page lists inpCheat among its controls, and the ray below can only hit it when
    // the configuration shows the box. So this comes before the garage opens.
    ASSERT_TRUE(Config::LoadFromText(R"({"developer": {"cheatBox": true}})"));
    OpenGarage();
    for (const auto& [page, controls] : kPages) {
      SCOPED_TRACE(page);
      ShowOnly(page);
      std::vector<UiRect> taken;
      for (const std::string& c : controls) {
        SCOPED_TRACE(c);
        RectTransform* rect = Rect(c);
        Vec3 corners[4];
        rect->GetWorldCorners(corners);
        // Corners 0 and 2 are diagonally opposite, which gives the origin and both sides of an
        // upright rectangle.
        UiRect r{corners[0].x, corners[0].y, corners[2].x - corners[0].x,
                 corners[2].y - corners[0].y};
        EXPECT_GE(r.x, 0.0f);
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.x + r.width, size.x + 0.5f);
        EXPECT_LE(r.y + r.height, size.y + 0.5f);
        // A finger's width at least: a ninth of the screen's width.
        EXPECT_GE(std::min(r.width, r.height), size.x / 9.0f - 0.5f);
        for (const UiRect& other : taken) {
          // Two rectangles are apart if one ends before the other begins on at least one axis.
          // Touching edges pass: a control from x 0 to 50 and one starting at x 50 are apart.
          bool apart = r.x >= other.x + other.width || other.x >= r.x + r.width ||
                       r.y >= other.y + other.height || other.y >= r.y + r.height;
          EXPECT_TRUE(apart);
        }
        // Added only after the comparison, so a control is never held against itself and each pair
        // on a page is compared once.
        taken.push_back(r);
        // What a finger at the control's centre would meet. A child of the control, such as a
        // label on a button, counts as the control itself; anything else lies over it.
        RectTransform* hit = layer().Raycast(rect->screenCenter());
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(&hit->gameObject() == &rect->gameObject() ||
                    hit->transform().IsChildOf(rect->transform()))
            << "covered by " << hit->gameObject().name();
      }
    }
  }
}

TEST_F(GarageSceneTest, TheCarsShareThePlayerCarsSetUpWithTheirOwnLooksPricesAndTables) {
  OpenGarage();
  const std::vector<std::string> names = GarageCars::CarTemplateNames();
  ASSERT_EQ(names, (std::vector<std::string>{"PlayerCar", "PlayerCarSport", "PlayerCarVan"}));
  // The loop below indexes carList and carPrices by the same i as the names, so the lengths must
  // agree before it starts.
  ASSERT_EQ(menu().carList.size(), names.size());
  // Filled in the order of the names: index 0 is the plain car, 1 the sports car, 2 the van. The
  // comparisons after the loop rely on that order.
  std::vector<const Mesh*> bodies;
  std::vector<float> tops;
  std::vector<int> prices;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(menu().carList[i].name(), names[i]);
    // The cars stand at x 0, 20 and 40 on the line z = 40, clear of each other and of the car on
    // show near the origin.
    GameObject* car =
        scene().Instantiate(world.LoadTemplate(names[i]), Vec3(20.0f * i, 0, 40), math::Identity());
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), tags::kPlayer);
    auto* racer = car->GetComponent<RacerController>();
    auto* crash = car->GetComponent<FrontCrash>();
    ASSERT_TRUE(racer && crash);
    std::vector<WheelCollider*> wheels;
    car->GetComponentsInChildren<WheelCollider>(wheels);
    EXPECT_EQ(wheels.size(), 4u);
    EXPECT_EQ(racer->wheel_Colliders.size(), 4u);
    // The address is enough to tell the meshes apart, since the cars stay in the scene until the
    // comparisons are done.
    bodies.push_back(racer->carBody->GetComponent<MeshRenderer>()->mesh.get());
    tops.push_back(racer->maxStartSpeed);
    const GarageCar& c = GarageCars::Cars()[i];
    prices.push_back(c.price);
    EXPECT_EQ(menu().carPrices[i], c.price);
    // Every health level the garage sells has its health on the car.
    EXPECT_GT(crash->healthUpgrade.size(), c.healthPrice.size());
    // Each price buys one level, so the number of prices is the highest level a player can reach
    // with this car. It may equal the limit but not pass it.
    EXPECT_LE(static_cast<int>(c.boostPrice.size()), GarageCars::MaxBoostLevel());
  }
  // Three checks cover each pair of the three bodies, so no two cars can share a mesh.
  EXPECT_NE(bodies[0], bodies[1]);
  EXPECT_NE(bodies[0], bodies[2]);
  EXPECT_NE(bodies[1], bodies[2]);
  EXPECT_GT(tops[1], tops[0]);  // the sports car is quicker, the van slower
  EXPECT_LT(tops[2], tops[0]);
  EXPECT_EQ(prices[0], 0);
  EXPECT_LT(prices[1], prices[2]);
  EXPECT_NE(GarageCars::Cars()[0].healthPrice, GarageCars::Cars()[1].healthPrice);
  EXPECT_NE(GarageCars::Cars()[1].boostPrice, GarageCars::Cars()[2].boostPrice);
  // A new player can afford the cheaper of the cars on sale, not both.
  EXPECT_GE(GarageScene::kStartingScore, prices[1]);
  EXPECT_LT(GarageScene::kStartingScore, prices[1] + prices[2]);
}

TEST_F(GarageSceneTest, TheCarOnShowStandsStillOnItsWheelsAndIsSilent) {
  OpenGarage();
  GameObject* car = Shown();
  ASSERT_NE(car, nullptr);
  // Time for the car to drop onto its suspension, or to roll, tip or start up if something were
  // wrong with how it is put on show.
  StepSeconds(3.0);
  // The same object must still be there. Had the menu replaced the car meanwhile, the old pointer
  // could not be used below.
  ASSERT_EQ(Shown(), car);
  const Vec3 at = car->transform().position();
  EXPECT_LT(std::abs(at.x) + std::abs(at.z), 0.1f);
  EXPECT_LT(std::abs(at.y), 0.3f);
  // An up vector with y above 0.99 allows a lean of about 8 degrees at most.
  EXPECT_GT(car->transform().up().y, 0.99f);
  EXPECT_FALSE(car->GetComponent<RacerController>()->enabled());
  EXPECT_FALSE(car->GetComponent<AudioSource>()->isPlaying());
}

// Plays a finger through raw touches instead of named taps, because what matters here is which
// element lies under the finger when it goes down.
TEST_F(GarageSceneTest, AFingerOnTheOpenScreenTurnsTheCameraAndOneOnAButtonDoesNot) {
  OpenGarage();
  auto* orbit = Named("Camera-4-Orbit")->GetComponent<CameraMove>();
  // An open spot between the coins and the car's arrows.
  const Vec2 open(world.screen().width() * 0.3f, world.screen().height() * 0.8f);
  // Confirms that the chosen spot really meets the drag surface. Otherwise a change of layout
  // would make the drag below fail for a reason hard to see.
  ASSERT_EQ(&layer().Raycast(open)->gameObject(), Named("DragArea"));
  const Vec3 before = Named("Camera-4-Orbit")->transform().position();
  const float yaw = orbit->x;
  world.input().SetTouches({{0, open, Vec2(0), TouchPhase::Began}});
  Step();
  EXPECT_TRUE(orbit->canDrag);
  // The same finger, id 0, is now 40 pixels to the right. The third field stays zero in both
  // frames, so the turn expected below has to come from the two positions.
  world.input().SetTouches({{0, open + Vec2(40, 0), Vec2(0), TouchPhase::Moved}});
  Step();
  EXPECT_NEAR(orbit->x, yaw + 40 * orbit->xSpeed * 0.02f, 1e-3f);
  EXPECT_GT(glm::distance(Named("Camera-4-Orbit")->transform().position(), before), 1.0f);
  // The orbit keeps its radius around the car.
  EXPECT_NEAR(
      glm::distance(Named("Camera-4-Orbit")->transform().position(),
                    Named("SpawnPoint")->transform().position() + Vec3(0, orbit->yOffset, 0)),
      orbit->distance, 1e-3f);
  // An empty list means no finger is on the screen any more, which must end the drag.
  world.input().SetTouches({});
  Step();
  EXPECT_FALSE(orbit->canDrag);

  // The counterpart: a finger that goes down on a button must not take hold of the camera.
  const Vec2 button = Rect("btnNextCar")->screenCenter();
  world.input().SetTouches({{0, button, Vec2(0), TouchPhase::Began}});
  Step();
  EXPECT_FALSE(orbit->canDrag);
  // The store is read after both the press and the release frame, so the test does not depend on
  // which of them sets off the button.
  world.input().SetTouches({});
  Step();
  EXPECT_EQ(Int(Consts::KEY_CAR_ID), 1);  // the finger tapped the button
}

// Compared in order as well as in content. The purchase of car 1 leaves 500 coins, and its first
// health upgrade brings them to 250. LevelID counts from 0, so LevelID=1 is the level that the
// game controller calls 2.
const std::vector<std::string> kScriptedWrites = {
    "CarID=1", "Car1=3",    "TotalCoins=500",     "TotalCoins=250", "HealthUpgrade1=1",
    "CarID=1", "LevelID=1", "RealisticControl=3", "Difficulty=3"};

// The store writes from the script's first tap on, as "key=value", as many as the script makes
// (the level's scene may write its own afterwards).
std::vector<std::string> FirstWrites(const std::vector<json>& trace) {
  std::vector<std::string> out;
  for (const json& j : trace) {
    // Stops at the expected number, so later writes cannot disturb the comparison. A run that
    // wrote too little gives a shorter list, which does not match either.
    if (out.size() == kScriptedWrites.size()) break;
    // Writes before frame 5 belong to the garage starting up on a fresh store, not to the script.
    if (j["event"] != "store" || j["frame"].get<std::int64_t>() < 5) continue;
    // The value is its JSON text: the number 1 gives CarID=1, while a string would appear in
    // quotes.
    out.push_back(j["key"].get<std::string>() + "=" + j["value"].dump());
  }
  return out;
}

// One script drives both the test world and the executable, so the two runs are held to the same
// list of writes.
const std::string kScript = FixturePath("garage-buy-and-drive.jsonl");

TEST_F(GarageSceneTest, ScriptedTapsBuyUpgradeAndPickACarAndLoadTheLevelsScene) {
  // Gives an empty scene to each level the game has not registered, so that the load at the end of
  // the script can succeed. Registered scenes are left as they are.
  for (const std::string& level : GarageScene::LevelNames()) {
    if (!world.scenes().Has(level)) world.scenes().Register(level, [](Scene&) {});
  }
  std::string error;
  std::optional<InputScript> script = InputScript::Load(kScript, error);
  ASSERT_TRUE(script) << error;
  TempDir dir;
  // Opened before the garage, so that the trace covers the run from its first scene on.
  ASSERT_TRUE(Trace::Open(dir.File("t.jsonl")));
  // The hook runs at the start of a frame and asks for the script's entries one past the current
  // count, that is, for the frame about to run.
  world.SetFrameBeginHook(
      [this, &script] { script->Apply(Time::frameCount() + 1, world.input()); });
  OpenGarage();
  // With the frame run by OpenGarage this makes 35, and the garage must still be the active scene.
  // The six frames after it must bring the level.
  Step(34);
  EXPECT_EQ(world.activeSceneName(), GarageScene::kName);
  // Counted while the garage is still active, so that whatever the level's scene may log does not
  // matter here.
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
  Step(6);
  EXPECT_EQ(world.activeSceneName(), "Jungle");
  // The hook holds a reference to the local script, while the world belongs to the fixture and
  // outlives this function.
  world.SetFrameBeginHook(nullptr);
  Trace::Close();

  auto trace = ReadTrace(dir.File("t.jsonl"), TraceEnd::Closed);
  EXPECT_EQ(FirstWrites(trace), kScriptedWrites);
  // What the play scene reads.
  EXPECT_EQ(Int(Consts::KEY_CAR_ID), 1);
  EXPECT_EQ(Int("HealthUpgrade1"), 1);
  EXPECT_EQ(Int(Consts::KEY_REALISTIC_CONTROL), 3);
  EXPECT_EQ(Int(Consts::KEY_DIFFICULTY), 3);
  // A fresh store has no stage for the level: it starts at its first.
  EXPECT_EQ(GameController::GetInstance()->GetPlayingLevel(), 2);
  EXPECT_EQ(GameController::GetInstance()->GetPlayingStage(), 1);
  int scenes = 0;
  for (const json& j : trace)
    scenes += j["event"] == "scene" && j["name"] == "Jungle" ? 1 : 0;
  // Exactly one load: a second one would start the stage over.
  EXPECT_EQ(scenes, 1);
}

TEST_F(GarageSceneTest, TheExecutableRunsTheScriptedGarageIntoTheLevelWithTheCarBought) {
  // Once the play scenes are part of the game the run goes on into the stage and drives the
  // car bought; until then the load is refused, with an error line.
  const bool playScenes = world.scenes().Has("Jungle");
  TempDir dir;
  const std::string trace = dir.File("t.jsonl");
  // A real run of the program in a data directory of its own, so it starts from a fresh store as
  // the test world does. The longer run leaves time for the car to spawn in the stage.
  RunResult r = RunMeander("--headless --scene Garage --frames " +
                               std::string(playScenes ? "900" : "120") + " --data-dir " +
                               dir.File("data") + " --trace " + trace + " --input " + kScript,
                           dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto events = ReadTrace(trace, TraceEnd::Closed);
  EXPECT_EQ(FirstWrites(events), kScriptedWrites);

  // Stays -1 if the level's scene never appears in the trace.
  std::int64_t loadedAt = -1;
  bool refused = false;
  bool drivesTheSportsCar = false;
  for (const json& j : events) {
    if (j["event"] == "scene" && j["name"] == "Jungle") loadedAt = j["frame"].get<std::int64_t>();
    if (j["event"] == "log" && j["level"] == "error" &&
        j["text"].get<std::string>().find("\"Jungle\"") != std::string::npos) {
      refused = true;
    }
    // The garage also shows the bought car under the player's tag. Only spawns that follow the
    // level's scene event in the trace therefore count as the car being driven.
    if (loadedAt >= 0 && j["event"] == "spawn" && j["template"] == GarageCars::kSport &&
        j["tag"] == "Player") {
      drivesTheSportsCar = true;
    }
  }
  if (playScenes) {
    // Agrees with the test above, where the garage is still active after 35 frames.
    EXPECT_GT(loadedAt, 35);
    EXPECT_TRUE(drivesTheSportsCar);
  } else {
    EXPECT_EQ(loadedAt, -1);
    EXPECT_TRUE(refused);
  }
}

TEST_F(GarageSceneTest, TheQualityButtonsApplyTheLevelTheyName) {
  struct Case {
    const char* button;
    int stored;  // the values this menu always stored
    int level;
    const char* label;
  };
  // The stored value and the quality level are different scales: 0, 3 and 5 in the store stand for
  // levels 0, 1 and 2. The order makes Low and High each start from another level, so a button
  // without effect would show.
  const Case cases[] = {{"btnQualityMedium", 3, 1, "Medium"},
                        {"btnQualityLow", 0, 0, "Low"},
                        {"btnQualityHigh", 5, 2, "High"}};
  OpenGarage();
  Tap("btnSettings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Tap(c.button);
    EXPECT_EQ(Int(Consts::KEY_QUALITY), c.stored);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    EXPECT_EQ(TextOf("txtQuality"), c.label);
  }
  // The quality level is global to the process and would otherwise carry over into later tests.
  QualitySettings::Reset();
}

TEST_F(GarageSceneTest, TheExecutableTakesACheatCodeTypedIntoTheSettingsBox) {
  // The shipped configuration keeps the box hidden; a developer's copy of the content shows it.
  TempDir content, data;
  // A private copy, because the configuration is changed below and the source tree must stay
  // untouched.
  std::filesystem::copy(SourcePath("data"), content.File("data"),
                        std::filesystem::copy_options::recursive);
  json config;
  {
    // The block closes the file before it is opened again for writing.
    std::ifstream in(content.File("data/config.json"));
    config = json::parse(in);
  }
  config["developer"]["cheatBox"] = true;
  // The temporary stream is closed at the end of the statement, so the whole file is on disk
  // before the program reads it.
  std::ofstream(content.File("data/config.json")) << config.dump();
  const std::string code = config["developer"]["cheatCodes"]["coins10000"].get<std::string>();
  // The code is split after two characters, and the second piece must not be empty.
  ASSERT_GT(code.size(), 2u);
  // Typed in pieces with a slip put right, then Return.
  const std::string script = data.File("cheat.jsonl");
  // Text sent at frame 8 must be lost, since the box gets the focus only at frame 10. For a code
  // ABCDE the box then holds AB, AB#, AB and ABCDE before Return submits it at frame 20.
  std::ofstream(script) << json{{"frame", 5}, {"tap", "btnSettings"}}.dump() << "\n"
                        << json{{"frame", 8}, {"text", "ignored: nothing has the focus"}}.dump()
                        << "\n"
                        << json{{"frame", 10}, {"tap", "inpCheat"}}.dump() << "\n"
                        << json{{"frame", 12}, {"text", code.substr(0, 2)}}.dump() << "\n"
                        << json{{"frame", 13}, {"text", "#"}}.dump() << "\n"
                        << json{{"frame", 14}, {"key", "backspace"}}.dump() << "\n"
                        << json{{"frame", 15}, {"text", code.substr(2)}}.dump() << "\n"
                        << json{{"frame", 20}, {"key", "return"}}.dump() << "\n";
  const std::string trace = content.File("t.jsonl");
  RunResult r =
      RunMeander("--headless --scene Garage --frames 30 --content-dir " + content.path() +
                     " --data-dir " + data.path() + " --trace " + trace + " --input " + script,
                 content);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> coins;
  for (const json& j : ReadTrace(trace, TraceEnd::Closed)) {
    if (j["event"] == "store" && j["key"] == "Coins") coins.push_back(j["value"].dump());
  }
  // The list must hold a single write, so a code that is refused fails, and so does one applied
  // twice.
  EXPECT_EQ(coins, std::vector<std::string>{"10000"}) << r.err;
}

}  // namespace
}  // namespace meander::test
