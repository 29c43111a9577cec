// The level, mode and settings menus of the garage flow, each on its own controls in a test
// scene: the best-record labels, the level and difficulty choice and the scene load and playing
// stage it starts, the control toggle, the settings' labels and stored values (the quality levels
// the old values name), and the developer codes.

#include <algorithm>
#include <string>
#include <vector>

#include "garage/GameMode.h"
#include "garage/LevelSelect.h"
#include "garage/SettingsMenu.h"
#include "platform/core/Scene.h"
#include "platform/resources/Config.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/QualitySettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Every menu here sits on a bare scene object, and the fixtures and tests build its controls on
// one shared canvas and assign them to its fields. The menus read their state from the settings
// store and write it back there, so the tests set keys first, run Start by a Step or a direct
// call, act on a control or method, and then compare keys, label texts and active objects. Some
// writes wait for the end of the frame, which is why a Step often stands between a change and its
// check.
class LegacyMenusTest : public WorldTest {
 protected:
  LegacyMenusTest() { canvas = &UiBuilder::CreateCanvas(scene(), "Canvas")->gameObject(); }
  // Needs the canvas, so derived fixtures can call it from their constructors: the base
  // constructor has run by then.
  template <class T>
  T* Control(const std::string& name) {
    return UiBuilder::CreateElement(scene(), name, canvas)->gameObject().AddComponent<T>();
  }
  Text* Label(const std::string& name, std::string text = {}) {
    Text* t = Control<Text>(name);
    t->text = std::move(text);
    return t;
  }
  GameObject* Menu(const std::string& name, bool active) {
    GameObject* o = scene().CreateObject(name);
    o->SetActive(active);
    return o;
  }
  // A missing key reads as -999, a value no test stores, so it cannot pass for a stored 0.
  static int Int(const std::string& key) { return SettingsStore::GetInt(key, -999); }

  GameObject* canvas;
};

TEST_F(LegacyMenusTest, LevelSelectShowsTheBestRecordsAndStoresTheLevelPicked) {
  // The number in the key is the index of the label. Record 0 is left unstored to show that a
  // missing record reads as 0 km.
  SettingsStore::SetFloat("BestRecord1", 12.5f);
  SettingsStore::SetFloat("BestRecord2", 3.0f);
  auto* levels = scene().CreateObject("LevelSelect")->AddComponent<LevelSelect>();
  for (const char* name : {"txtRecord0", "txtRecord1", "txtRecord2"})
    levels->bestRecords.push_back(Label(name));
  levels->currentMenu = Menu("LevelMenu", true);
  levels->nextMenu = Menu("ModeMenu", false);
  Step();
  EXPECT_EQ(levels->bestRecords[0]->text, "Record : 0 km");
  EXPECT_EQ(levels->bestRecords[1]->text, "Record : 12.5 km");
  EXPECT_EQ(levels->bestRecords[2]->text, "Record : 3 km");

  // The index is stored as given and the menus are swapped within the call; no Step is needed
  // before the checks.
  levels->SelectLevel(2);
  EXPECT_EQ(Int(Consts::KEY_LEVEL_ID), 2);
  EXPECT_FALSE(levels->currentMenu->activeSelf());
  EXPECT_TRUE(levels->nextMenu->activeSelf());
}

class GameModeTest : public LegacyMenusTest {
 protected:
  GameModeTest() {
    // The names must match those in levelNames, since the load is asked for by name. The builders
    // are empty because the tests look only at which scene is active.
    world.scenes().Register("LevelA", [](Scene&) {});
    world.scenes().Register("LevelB", [](Scene&) {});
    mode = scene().CreateObject("GameMode")->AddComponent<GameMode>();
    mode->levelNames = {"LevelA", "LevelB"};
    mode->loading = Menu("Loading", false);
    toggle = Control<Toggle>("tglRealisticControl");
    // The toggle calls the menu only through this listener, so a test that changes it without
    // notifying has to rely on an earlier change to get the state stored.
    toggle->onValueChanged.Add([this](bool) { mode->SetRealisticControl(); });
    mode->realisticControl = toggle;
  }
  GameMode* mode;
  Toggle* toggle;
};

TEST_F(GameModeTest, TheControlToggleIsOnExactlyWhenTheStoreHoldsThree) {
  for (int stored : {3, 1, 0}) {
    SettingsStore::SetInt(Consts::KEY_REALISTIC_CONTROL, stored);
    // The toggle is first put in the state opposite to the one expected, so Start has to set it in
    // each case: with 3 stored it begins off and must come on.
    toggle->SetIsOnWithoutNotify(stored != 3);
    mode->Start();
    EXPECT_EQ(toggle->isOn(), stored == 3) << stored;
  }
}

TEST_F(GameModeTest, TheControlIsStoredAsTheToggleStandsAtTheEndOfTheFrame) {
  // Start runs in this step and sets the toggle from the store. A change made before it would be
  // overwritten.
  Step();
  toggle->SetIsOn(true);
  EXPECT_FALSE(SettingsStore::HasKey(Consts::KEY_REALISTIC_CONTROL));
  Step();
  EXPECT_EQ(Int(Consts::KEY_REALISTIC_CONTROL), 3);
  // Changed again within the frame: the state at its end is stored.
  toggle->SetIsOn(false);
  // The first change alone asks for the store to be written, with the toggle off. The silent one
  // turns it on again, so a value taken at the moment of the change would give 0 and not 3.
  toggle->SetIsOnWithoutNotify(true);
  Step();
  EXPECT_EQ(Int(Consts::KEY_REALISTIC_CONTROL), 3);
  toggle->SetIsOn(false);
  Step();
  EXPECT_EQ(Int(Consts::KEY_REALISTIC_CONTROL), 0);
}

TEST_F(GameModeTest, ADifficultyIsStoredAndTheLevelsSceneLoadsInTheBackground) {
  // Level numbers in this key count from zero, so 1 picks the second name, "LevelB".
  SettingsStore::SetInt(Consts::KEY_LEVEL_ID, 1);
  Step();
  mode->SelectDifficulty(3);
  EXPECT_EQ(Int(Consts::KEY_DIFFICULTY), 3);
  EXPECT_TRUE(mode->loading->activeSelf());
  EXPECT_TRUE(world.sceneLoadPending());
  Step();
  EXPECT_EQ(world.activeSceneName(), "Test");  // the old scene runs on for a few frames
  Step(World::kDefaultAsyncLoadFrames);
  EXPECT_EQ(world.activeSceneName(), "LevelB");
}

// The level chosen is 1 counted from zero, which is playing level 2 counted from one. A stored
// stage is kept only if it belongs to that playing level and lies in 1 to 16: level 2 with stage 7
// stays at 7, while level 1 with stage 5 begins at 1 because the stage belongs to another level.
TEST_F(GameModeTest, TheLevelStartsAtItsPlayingStageOrAtStageOneWhenNoneIsStoredForIt) {
  struct Case {
    const char* what;
    int level;  // the stored playing level and stage; -1: never stored
    int stage;
    int played;  // the stage stored for the play scene
  };
  const Case cases[] = {{"a fresh store", -1, -1, 1},       {"no stage", 2, 0, 1},
                        {"past the course", 2, 17, 1},      {"below the course", 2, -3, 1},
                        {"another level's stage", 1, 5, 1}, {"a stage of the level", 2, 7, 7},
                        {"its last stage", 2, 16, 16}};
  SettingsStore::SetInt(Consts::KEY_LEVEL_ID, 1);  // "LevelB", the second level
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Deleting the keys makes this case a fresh store wherever it stands in the table.
    if (c.level < 0) {
      SettingsStore::DeleteKey(Consts::KEY_PLAYING_LEVEL);
      SettingsStore::DeleteKey(Consts::KEY_PLAYING_STAGE);
    } else {
      GameController::GetInstance()->SetPlayingLevel(c.level);
      GameController::GetInstance()->SetPlayingStage(c.stage);
    }
    // No Step runs inside the loop, so the load stays pending and the scene with this menu lives
    // on through all the cases.
    mode->SelectDifficulty(1);
    EXPECT_EQ(GameController::GetInstance()->GetPlayingLevel(), 2);
    EXPECT_EQ(GameController::GetInstance()->GetPlayingStage(), c.played);
    EXPECT_TRUE(world.sceneLoadPending());
  }
}

TEST_F(GameModeTest, AStoredLevelOutsideTheListLoadsNothing) {
  // With two names in the list, 2 is the first index past its end and -1 lies before its start.
  for (int stored : {2, -1}) {
    SettingsStore::SetInt(Consts::KEY_LEVEL_ID, stored);
    // Hidden again for each pass, so that the check below cannot be met by what the pass before
    // left.
    mode->loading->SetActive(false);
    mode->SelectDifficulty(2);
    EXPECT_EQ(Int(Consts::KEY_DIFFICULTY), 2);
    EXPECT_TRUE(mode->loading->activeSelf());
    EXPECT_FALSE(world.sceneLoadPending()) << stored;
    // One frame more than a background load takes by default, so a load begun by mistake would
    // have changed the scene by now.
    Step(World::kDefaultAsyncLoadFrames + 1);
    EXPECT_EQ(world.activeSceneName(), "Test");
  }
  EXPECT_TRUE(logs.Contains("LevelID 2"));
  // The playing level and stage are written only for a level that exists; the difficulty above is
  // stored either way.
  EXPECT_FALSE(SettingsStore::HasKey(Consts::KEY_PLAYING_LEVEL));
  EXPECT_FALSE(SettingsStore::HasKey(Consts::KEY_PLAYING_STAGE));
}

// Connects each control to the menu method that stores it. The slider methods store at once, the
// toggle methods at the end of the frame.
class SettingsMenuTest : public LegacyMenusTest {
 protected:
  SettingsMenuTest() {
    menu = scene().CreateObject("SettingsMenu")->AddComponent<SettingsMenu>();
    menu->engineVolume = Control<Slider>("sldEngineVolume");
    menu->musicVolume = Control<Slider>("sldMusicVolume");
    menu->showDistance = Control<Toggle>("tglShowDistance");
    menu->coinAudio = Control<Toggle>("tglCoinAudio");
    menu->cheatBox = Control<InputField>("inpCheat");
    // "unset" is a marker: a label that still shows it was not written by the menu.
    menu->currentResolution = Label("txtResolution", "unset");
    menu->currentQuality = Label("txtQuality", "unset");
    menu->engineVolume->onValueChanged.Add([this](float) { menu->SetEngineVolume(); });
    menu->musicVolume->onValueChanged.Add([this](float) { menu->SetMusicVolume(); });
    menu->showDistance->onValueChanged.Add([this](bool) { menu->SetShowDistance(); });
    menu->coinAudio->onValueChanged.Add([this](bool) { menu->SetCoinAudio(); });
  }
  SettingsMenu* menu;
};

// One stored number and the text the resolution label must show for it.
struct LabelCase {
  int value;
  const char* label;  // nullptr: the label is left as it was
};

// Each value is tried by both ways it can reach the label: read from the store by Start, and
// passed to SetResolution. The marker is put back between them, so neither can pass on the other's
// text.
TEST_F(SettingsMenuTest, TheResolutionLabelShowsOnlyTheThreeKnownValues) {
  const LabelCase cases[] = {{0, "500"}, {1, "720P"}, {2, "1080P"}, {3, nullptr}, {-1, nullptr}};
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.value);
    menu->currentResolution->text = "unset";
    SettingsStore::SetInt(Consts::KEY_RESOLUTION, c.value);
    menu->Start();
    EXPECT_EQ(menu->currentResolution->text, c.label ? c.label : "unset");
    menu->currentResolution->text = "unset";
    menu->SetResolution(c.value);
    // A value without a label is stored all the same; only the text is left alone.
    EXPECT_EQ(Int(Consts::KEY_RESOLUTION), c.value);
    EXPECT_EQ(menu->currentResolution->text, c.label ? c.label : "unset");
  }
}

// Two numberings share one key, so the number stored and the level applied can differ. 0 to 2 name
// the levels directly, 3 also gives level 1, and 4 and above give level 2, while negative numbers
// fall to level 0. The key keeps the number as given: after 5 it holds 5, although the level drawn
// is 2.
TEST_F(SettingsMenuTest, EveryValueIsStoredAsGivenAndAppliesAndShowsTheLevelItNames) {
  struct Case {
    int value;
    int level;
    const char* label;
  };
  // The menu's own buttons give 0, 3 and 5; the title's panel stores the indices 0, 1 and 2.
  const Case cases[] = {{0, 0, "Low"},  {3, 1, "Medium"}, {5, 2, "High"}, {1, 1, "Medium"},
                        {2, 2, "High"}, {4, 2, "High"},   {9, 2, "High"}, {-1, 0, "Low"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    menu->currentQuality->text = "unset";
    SettingsStore::SetInt(Consts::KEY_QUALITY, c.value);
    menu->Start();
    EXPECT_EQ(menu->currentQuality->text, c.label);
    // Starts from a level other than the one expected: the last one when 0 is expected, otherwise
    // 0. The false asks for no expensive changes, whereas the menu's own call must ask for them.
    QualitySettings::SetQualityLevel(c.level == 0 ? QualitySettings::levelCount() - 1 : 0, false);
    menu->currentQuality->text = "unset";
    menu->SetQualityLevel(c.value);
    EXPECT_EQ(Int(Consts::KEY_QUALITY), c.value);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    EXPECT_TRUE(QualitySettings::expensiveChangesRequested());
    EXPECT_EQ(menu->currentQuality->text, c.label);
  }

  // Nothing stored: the level drawn now, and nothing written.
  SettingsStore::DeleteKey(Consts::KEY_QUALITY);
  QualitySettings::SetQualityLevel(1, false);
  menu->Start();
  EXPECT_EQ(menu->currentQuality->text, "Medium");
  EXPECT_FALSE(SettingsStore::HasKey(Consts::KEY_QUALITY));
  // The quality level is static state that would carry over into later tests.
  QualitySettings::Reset();
}

TEST_F(SettingsMenuTest, TheControlsShowTheStoreAndStoreEachChange) {
  SettingsStore::SetInt(Consts::KEY_SHOW_DISTANCE, 3);
  SettingsStore::SetInt(Consts::KEY_COIN_AUDIO, 1);  // only 3 reads as on
  SettingsStore::SetFloat(Consts::KEY_ENGINE_VOLUME, 0.25f);
  SettingsStore::SetFloat(Consts::KEY_MUSIC_VOLUME, 0.75f);
  // Start copies the stored values into the controls during this step; the changes that follow
  // must come after it.
  Step();
  EXPECT_TRUE(menu->showDistance->isOn());
  EXPECT_FALSE(menu->coinAudio->isOn());
  EXPECT_EQ(menu->engineVolume->value(), 0.25f);
  EXPECT_EQ(menu->musicVolume->value(), 0.75f);

  // A slider's value is in the store as soon as SetValue returns, with no Step in between.
  menu->engineVolume->SetValue(0.5f);
  menu->musicVolume->SetValue(0.1f);
  EXPECT_EQ(SettingsStore::GetFloat(Consts::KEY_ENGINE_VOLUME), 0.5f);
  EXPECT_EQ(SettingsStore::GetFloat(Consts::KEY_MUSIC_VOLUME), 0.1f);

  // The toggles are stored at the end of the frame of the change.
  menu->showDistance->SetIsOn(false);
  menu->coinAudio->SetIsOn(true);
  EXPECT_EQ(Int(Consts::KEY_SHOW_DISTANCE), 3);
  // The 1 is still there: showing it as off did not rewrite it. Only the change made by the toggle
  // replaces it, with 3 for on.
  EXPECT_EQ(Int(Consts::KEY_COIN_AUDIO), 1);
  Step();
  EXPECT_EQ(Int(Consts::KEY_SHOW_DISTANCE), 0);
  EXPECT_EQ(Int(Consts::KEY_COIN_AUDIO), 3);
}

// Adds a set of developer codes to the settings menu and a snapshot of the store, so that a test
// can name exactly the keys a code touched.
class CheatTest : public SettingsMenuTest {
 protected:
  CheatTest() {
    // Only some of the levels and cars get a code here. The others stay unset, which the test of
    // texts that do nothing relies on.
    EXPECT_TRUE(Config::LoadFromText(R"({"developer": {"cheatCodes": {
      "coins10000": "C1", "coins100000": "C2", "coins1000000": "C3",
      "level1": "L1", "level7": "L7", "level10": "L10", "allLevels": "LA",
      "car1": "K1", "car10": "K10", "allCars": "KA"}}})"));
    menu->activateCheats = true;
    // The snapshot follows the first step, so nothing the menu may store at its start counts as
    // the work of a code.
    Step();
    before = SettingsStore::values();
  }
  void Enter(const std::string& code) {
    menu->cheatBox->SetText(code);
    menu->EnterCheat();
  }
  /// Keys whose value the codes changed.
  std::vector<std::string> Changed() {
    std::vector<std::string> out;
    for (const auto& [key, value] : SettingsStore::values()) {
      auto it = before.find(key);
      if (it == before.end() || it->second != value) out.push_back(key);
    }
    return out;
  }
  SettingsStore::Values before;
};

TEST_F(CheatTest, EachCodeHasItsOwnEffect) {
  struct Case {
    const char* code;
    std::vector<std::string> keys;
  };
  const Case cases[] = {{"L1", {"Level1"}},
                        {"L7", {"Level7"}},
                        {"L10", {"Level10"}},
                        {"K1", {"Car1"}},
                        {"K10", {"Car10"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A new snapshot for each code, otherwise the keys of the earlier codes would be listed as
    // well.
    before = SettingsStore::values();
    Enter(c.code);
    EXPECT_EQ(Changed(), c.keys);
    for (const std::string& key : c.keys)
      EXPECT_EQ(Int(key), 3);
  }
  Enter("C1");
  EXPECT_EQ(Int(Consts::KEY_DEVELOPER_COINS), 10000);
  Enter("C2");
  Enter("C3");
  // The coin codes add to the balance: 10000 + 100000 + 1000000 = 1110000.
  EXPECT_EQ(Int(Consts::KEY_DEVELOPER_COINS), 1110000);
  EXPECT_FALSE(
      SettingsStore::HasKey(Consts::KEY_TOTAL_COINS));  // the garage's balance is another key
}

TEST_F(CheatTest, TheAllCodesCoverAHundredKeysFromZero) {
  Enter("LA");
  Enter("KA");
  // Numbers 0 to 99 are all owned or opened with the value 3, whether or not a level or car of
  // that number exists; 100 is the first one left out.
  for (int n = 0; n < 100; ++n) {
    EXPECT_EQ(Int("Level" + std::to_string(n)), 3) << n;
    EXPECT_EQ(Int("Car" + std::to_string(n)), 3) << n;
  }
  EXPECT_FALSE(SettingsStore::HasKey("Level100"));
  EXPECT_FALSE(SettingsStore::HasKey("Car100"));
}

TEST_F(CheatTest, NothingChangesForAnUnknownTextAnUnsetCodeOrWithTheBoxSwitchedOff) {
  // A code must match exactly, in case and in spaces. "L2" has no code in the configuration, and
  // "car1" is the name of a setting, not the code it holds.
  for (const char* text : {"c1", "C1 ", "", "L2", "car1"})
    Enter(text);
  EXPECT_TRUE(Changed().empty());
  // These codes are all configured, so only the switch can hold them back.
  menu->activateCheats = false;
  for (const char* text : {"C1", "L1", "LA", "K1", "KA"})
    Enter(text);
  EXPECT_TRUE(Changed().empty());
}

}  // namespace
}  // namespace meander::test
