// The garage menu in the real "Garage" scene: first-run defaults, the screen size, browsing,
// buying, upgrading, selecting, a stored car number the list does not have, and the developer
// keys.

#include <string>
#include <vector>

#include "content/GarageCars.h"
#include "garage/GarageFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/resources/Config.h"
#include "platform/ui/InputField.h"
#include "state/Consts.h"
#include "state/GameController.h"

namespace meander::test {
namespace {

// Drives the garage menu through its scene and checks both what the player sees and what the
// settings store keeps. A test seeds the store, opens the garage, presses buttons by object name,
// then reads back stored numbers, labels and shown objects. Seeding comes before opening because
// the starting menu takes the car number, coins and upgrade levels from the store. The store
// outlives a scene, so opening the garage again within one test stands for a later start of the
// game. Expected prices are read from the game's own car list, and a small table lets the same
// upgrade checks run for health, speed and boost.
class MainMenuTest : public GarageFixture {};

// The index is the number used in the stored keys, so Car(1) goes with "Car1" and
// "HealthUpgrade1". There is no range check: n must be a position in the list.
const GarageCar& Car(int n) {
  return GarageCars::Cars()[static_cast<std::size_t>(n)];
}

TEST_F(MainMenuTest, TheFirstRunWritesItsDefaultsOnceAndAddsTheStartingCoinsToWhatWasThere) {
  SettingsStore::SetInt(Consts::KEY_TOTAL_COINS, 300);
  OpenGarage();
  // Ownership is stored as the value 3, the same number a purchase writes later; car 0 gets it for
  // nothing on the first run.
  EXPECT_EQ(Int("Car0"), 3);
  EXPECT_EQ(Int(Consts::KEY_FIRST_RUN), 3);
  EXPECT_EQ(Int(Consts::KEY_DIFFICULTY), 1);
  EXPECT_EQ(Float(Consts::KEY_MAX_STEER), 14.0f);
  EXPECT_EQ(Int(Consts::KEY_ASPECT), 0);
  EXPECT_EQ(Int(Consts::KEY_MUSIC), 3);
  EXPECT_EQ(Float(Consts::KEY_MUSIC_VOLUME), 1.0f);
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), 300 + GarageScene::kStartingScore);
  EXPECT_EQ(TextOf("txtCoins"), std::to_string(300 + GarageScene::kStartingScore));

  // A later start leaves what the player changed since.
  SettingsStore::SetInt(Consts::KEY_TOTAL_COINS, 40);
  SettingsStore::SetInt(Consts::KEY_DIFFICULTY, 3);
  SettingsStore::SetInt(Consts::KEY_MUSIC, 0);
  // The first-run mark is already stored, so this start must neither add the starting coins to the
  // 40 nor put back the difficulty and music defaults.
  OpenGarage();
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), 40);
  EXPECT_EQ(Int(Consts::KEY_DIFFICULTY), 3);
  EXPECT_EQ(Int(Consts::KEY_MUSIC), 0);
  EXPECT_EQ(TextOf("txtCoins"), "40");
}

TEST_F(MainMenuTest, TheFirstRunLeavesTheMusicAsTheTitlesSettingsLeftIt) {
  // The title's settings panel stores the music switch and volume under the same keys; the
  // garage's first run fills in only what was never set.
  struct Case {
    const char* name;
    int music;  // -1: never set
    // Below zero means never set, as with the music; 0.0 would count as a stored volume.
    float volume;
    int musicAfter;
    float volumeAfter;
  };
  const Case cases[] = {
      {"a fresh store", -1, -1.0f, 3, 1.0f},
      {"the music switched off", 0, -1.0f, 0, 1.0f},
      {"the music turned down", -1, 0.2f, 3, 0.2f},
      {"both", 0, 0.2f, 0, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the store also removes the first-run mark left by the previous case; without this
    // only the first case would be a first run.
    SettingsStore::DeleteAll();
    // A switch stored as 0 and a switch never stored must end differently: 0 stays 0, while the
    // missing key becomes 3. That is why the key is left out here rather than written with a
    // neutral value.
    if (c.music >= 0) SettingsStore::SetInt(Consts::KEY_MUSIC, c.music);
    if (c.volume >= 0.0f) SettingsStore::SetFloat(Consts::KEY_MUSIC_VOLUME, c.volume);
    OpenGarage();
    EXPECT_EQ(Int(Consts::KEY_FIRST_RUN), 3);
    EXPECT_EQ(Int(Consts::KEY_DIFFICULTY), 1);  // the other defaults as ever
    EXPECT_EQ(Int(Consts::KEY_MUSIC), c.musicAfter);
    EXPECT_EQ(Float(Consts::KEY_MUSIC_VOLUME), c.volumeAfter);
    // The garage's own volume slider shows what plays.
    EXPECT_FLOAT_EQ(Named("sldMusicVolume")->GetComponent<Slider>()->value(), c.volumeAfter);
  }
}

TEST_F(MainMenuTest, TheNativeSizeIsRecordedOnceAndTheResolutionAskedForAtEveryStart) {
  world.screen().SetSize(600, 1300);
  OpenGarage();
  EXPECT_EQ(Float(Consts::KEY_NATIVE_WIDTH), 600.0f);
  EXPECT_EQ(Float(Consts::KEY_NATIVE_HEIGHT), 1300.0f);
  int w = 0, h = 0;
  ASSERT_TRUE(world.screen().TakeResolutionRequest(w, h));
  EXPECT_EQ(w, 1242);
  EXPECT_EQ(h, 2688);
  EXPECT_TRUE(world.screen().fullScreen());

  // The screen now has the size that was asked for. If the start recorded again, the native width
  // would turn from 600 into 1242 and the device's real size would be lost.
  world.screen().SetSize(1242, 2688);
  OpenGarage();
  EXPECT_EQ(Float(Consts::KEY_NATIVE_WIDTH), 600.0f);
  ASSERT_TRUE(world.screen().TakeResolutionRequest(w, h));
  EXPECT_EQ(w, 1242);

  // Either size missing records both anew.
  SettingsStore::SetFloat(Consts::KEY_NATIVE_HEIGHT, 0.0f);
  // Only the height was cleared, yet the stored width of 600 is replaced too, so the pair comes
  // from one and the same screen.
  OpenGarage();
  EXPECT_EQ(Float(Consts::KEY_NATIVE_WIDTH), 1242.0f);
  EXPECT_EQ(Float(Consts::KEY_NATIVE_HEIGHT), 2688.0f);
}

TEST_F(MainMenuTest, BrowsingStoresTheCarAtOnceLockedOrNotAndPlacesItAtTheSpawnPoint) {
  OpenGarage();
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->name(), "PlayerCar");
  EXPECT_FALSE(IsShown("imgLock"));
  EXPECT_EQ(TextOf("txtVehiclePrice"), "0 $");

  // Car 1 is not owned, and its number is stored all the same: browsing alone changes the stored
  // car, with no need to press select.
  Tap("btnNextCar");
  EXPECT_EQ(Int(Consts::KEY_CAR_ID), 1);
  EXPECT_EQ(menu().carID, 1);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->name(), GarageCars::kSport);
  EXPECT_TRUE(IsShown("imgLock"));
  EXPECT_EQ(TextOf("txtVehiclePrice"), std::to_string(Car(1).price) + " $");
  GameObject* spawn = scene().Find("SpawnPoint");
  // Placed there this frame; it has since settled on its wheels.
  EXPECT_LT(glm::distance(Shown()->transform().position(), spawn->transform().position()), 0.2f);
  // For unit quaternions a dot product of 1 means the same orientation, so the car faces as the
  // spawn point does.
  EXPECT_NEAR(glm::dot(Shown()->transform().rotation(), spawn->transform().rotation()), 1.0f,
              1e-4f);

  Tap("btnNextCar");
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->name(), GarageCars::kVan);
  // At the end of the list the same car is placed again.
  Handle<GameObject> van = Shown();
  Tap("btnNextCar");
  EXPECT_EQ(Int(Consts::KEY_CAR_ID), 2);
  // The handle turns false once its object is destroyed. This proves the van shown now is a new
  // object, and the count of live players below proves the old one did not stay beside it.
  EXPECT_FALSE(van);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->name(), GarageCars::kVan);
  EXPECT_EQ(LivePlayers(), 1);

  // One press more than needed: from car 2 the number goes 1, 0 and then stays at 0 instead of
  // becoming -1.
  for (int i = 0; i < 3; ++i)
    Tap("btnPrevCar");
  EXPECT_EQ(Int(Consts::KEY_CAR_ID), 0);
  EXPECT_EQ(Shown()->name(), "PlayerCar");
  EXPECT_FALSE(IsShown("imgLock"));
  EXPECT_EQ(TextOf("txtVehiclePrice"), "0 $");
  EXPECT_EQ(LivePlayers(), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(MainMenuTest, TheSlidersKeepThePreviousCarsLevelsUntilTheNextUpgrade) {
  // Car 1 has to be owned, since an upgrade press on a car not owned does nothing.
  SettingsStore::SetInt("Car1", 3);
  SettingsStore::SetInt("HealthUpgrade0", 2);
  SettingsStore::SetInt("BoostUpgrade0", 1);
  OpenGarage();
  // Read after opening, because this is a first run and the start itself adds coins.
  const int coins = Int(Consts::KEY_TOTAL_COINS);
  EXPECT_EQ(menu().healthProgress->value(), 2.0f);
  EXPECT_EQ(menu().boostProgress->value(), 1.0f);
  // The stored level is also the index of the next price: at level 2 the label shows
  // healthPrice[2], the price of the third step.
  EXPECT_EQ(TextOf("txtHealthPrice"), std::to_string(Car(0).healthPrice[2]) + " $");

  Tap("btnNextCar");
  EXPECT_EQ(menu().healthProgress->value(), 2.0f);
  EXPECT_EQ(menu().boostProgress->value(), 1.0f);
  EXPECT_EQ(TextOf("txtHealthPrice"), std::to_string(Car(0).healthPrice[2]) + " $");

  // The press acts on the car shown now, at that car's prices, and then shows its levels.
  Tap("btnUpgradeHealth");
  EXPECT_EQ(Int("HealthUpgrade1"), 1);
  EXPECT_EQ(Int("HealthUpgrade0"), 2);
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), coins - Car(1).healthPrice[0]);
  EXPECT_EQ(menu().healthProgress->value(), 1.0f);
  // Pressing the health button refreshes the other sliders as well: boost drops from car 0's level
  // 1 to car 1's level 0.
  EXPECT_EQ(menu().boostProgress->value(), 0.0f);
  EXPECT_EQ(TextOf("txtHealthPrice"), std::to_string(Car(1).healthPrice[1]) + " $");
  EXPECT_EQ(TextOf("txtBoostPrice"), std::to_string(Car(1).boostPrice[0]) + " $");
}

// One row for each upgrade button. The pointer to member picks the price list out of whichever car
// it is applied to, while the key is fixed to car 0, so checks that use the key need car 0 on
// show.
struct UpgradeCase {
  const char* button;
  const char* key;
  const char* label;
  std::vector<int> GarageCar::*prices;
};

const UpgradeCase kUpgrades[] = {
    {"btnUpgradeHealth", "HealthUpgrade0", "txtHealthPrice", &GarageCar::healthPrice},
    {"btnUpgradeSpeed", "SpeedUpgrade0", "txtSpeedPrice", &GarageCar::speedPrice},
    {"btnUpgradeBoost", "BoostUpgrade0", "txtBoostPrice", &GarageCar::boostPrice},
};

TEST_F(MainMenuTest, AnUpgradeWithExactlyThePriceLeavesNothingAndTheLastLevelReadsCompleted) {
  for (const UpgradeCase& c : kUpgrades) {
    SCOPED_TRACE(c.button);
    const std::vector<int>& prices = Car(0).*c.prices;
    // Without this the start would add the starting coins, and the balance would no longer be
    // exactly the price.
    NotFirstRun();
    // Puts the car one step before the end. With three prices the stored level is 2, the press
    // pays prices[2], the last one, and the level becomes 3, equal to the number of prices, which
    // reads as completed.
    SettingsStore::SetInt(c.key, static_cast<int>(prices.size()) - 1);
    SettingsStore::SetInt(Consts::KEY_TOTAL_COINS, prices.back());
    OpenGarage();
    // Fetched after opening, since each start builds a new menu; the count is compared with its
    // value before the press.
    AudioSource* sound = menu().GetComponent<AudioSource>();
    const int plays = sound->playCount();
    Tap(c.button);
    EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), 0);
    EXPECT_EQ(Int(c.key), static_cast<int>(prices.size()));
    EXPECT_EQ(sound->playCount(), plays + 1);
    EXPECT_EQ(TextOf("txtCoins"), "0");
    EXPECT_EQ(TextOf(c.label), "Completed");
    EXPECT_FALSE(IsShown("ShopOfferWindow"));
    // Past the last level a press does nothing, coins or not.
    SettingsStore::SetInt(Consts::KEY_TOTAL_COINS, 100000);
    Tap(c.button);
    EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), 100000);
    EXPECT_EQ(Int(c.key), static_cast<int>(prices.size()));
    EXPECT_FALSE(IsShown("ShopOfferWindow"));
  }
}

TEST_F(MainMenuTest, AnUpgradeWithoutEnoughCoinsOpensTheShopOfferAndChargesNothing) {
  for (const UpgradeCase& c : kUpgrades) {
    SCOPED_TRACE(c.button);
    NotFirstRun();
    // One coin short of the first step, the closest balance that must still be refused.
    SettingsStore::SetInt(Consts::KEY_TOTAL_COINS, (Car(0).*c.prices)[0] - 1);
    OpenGarage();
    const int coins = Int(Consts::KEY_TOTAL_COINS);
    Tap(c.button);
    EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), coins);
    // Checks that the key is absent rather than zero: a refused upgrade writes nothing at all.
    EXPECT_EQ(SettingsStore::HasKey(c.key), false);
    EXPECT_TRUE(IsShown("ShopOfferWindow"));
    Tap("btnShopOfferClose");
    EXPECT_FALSE(IsShown("ShopOfferWindow"));
  }
}

TEST_F(MainMenuTest, UpgradesOfACarNotOwnedDoNothing) {
  NotFirstRun();
  // Plenty of coins, so the only thing that can hold the upgrades back is that car 2 is not owned.
  // The shop offer must stay closed too, as money is not what is lacking.
  SettingsStore::SetInt(Consts::KEY_TOTAL_COINS, 100000);
  SettingsStore::SetInt(Consts::KEY_CAR_ID, 2);
  OpenGarage();
  for (const UpgradeCase& c : kUpgrades)
    Tap(c.button);
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), 100000);
  EXPECT_FALSE(SettingsStore::HasKey("HealthUpgrade2"));
  EXPECT_FALSE(SettingsStore::HasKey("SpeedUpgrade2"));
  EXPECT_FALSE(SettingsStore::HasKey("BoostUpgrade2"));
  EXPECT_FALSE(IsShown("ShopOfferWindow"));
}

TEST_F(MainMenuTest, BuyingWithExactlyThePriceLeavesNothingAndOwnsTheCar) {
  NotFirstRun();
  SettingsStore::SetInt(Consts::KEY_TOTAL_COINS, Car(2).price);
  SettingsStore::SetInt(Consts::KEY_CAR_ID, 2);
  OpenGarage();
  EXPECT_TRUE(IsShown("imgLock"));
  Tap("btnBuyCar");
  EXPECT_EQ(Int("Car2"), 3);
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), 0);
  EXPECT_EQ(TextOf("txtCoins"), "0");
  EXPECT_FALSE(IsShown("imgLock"));
  EXPECT_FALSE(IsShown("ShopOfferWindow"));
}

TEST_F(MainMenuTest, BuyIsShownAndChargesOnlyWhileTheCarShownIsNotOwned) {
  NotFirstRun();
  // Enough for two purchases with 7 left over. At a price of 1000 that is 2007, then 1007 after
  // buying, so a wrong second charge could still be paid and would show in the balance.
  const int coins = Car(1).price * 2 + 7;
  SettingsStore::SetInt(Consts::KEY_TOTAL_COINS, coins);
  OpenGarage();
  EXPECT_FALSE(IsShown("btnBuyCar"));  // car 0 is owned
  menu().BuyCar();                     // as if a tap got through all the same
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), coins);
  EXPECT_FALSE(IsShown("ShopOfferWindow"));

  Tap("btnNextCar");
  EXPECT_TRUE(IsShown("btnBuyCar"));
  Tap("btnBuyCar");
  EXPECT_EQ(Int("Car1"), 3);
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), coins - Car(1).price);
  EXPECT_FALSE(IsShown("btnBuyCar"));
  // The button is hidden by now, so the method is called directly: it has to check ownership
  // itself and not rely on the button being out of reach.
  menu().BuyCar();
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), coins - Car(1).price);
  EXPECT_EQ(TextOf("txtCoins"), std::to_string(coins - Car(1).price));

  // Browsing shows it for each car by whether that car is owned.
  Tap("btnNextCar");
  EXPECT_TRUE(IsShown("btnBuyCar"));
  Tap("btnPrevCar");
  EXPECT_FALSE(IsShown("btnBuyCar"));
  // And so does the next start.
  SettingsStore::SetInt(Consts::KEY_CAR_ID, 2);
  OpenGarage();
  EXPECT_TRUE(IsShown("btnBuyCar"));
}

TEST_F(MainMenuTest, BuyingWithoutEnoughCoinsOpensTheShopOfferAndChargesNothing) {
  OpenGarage();
  Tap("btnNextCar");
  Tap("btnNextCar");
  const int coins = Int(Consts::KEY_TOTAL_COINS);
  // Guards the test's own premise: should the starting coins ever reach car 2's price, the test
  // stops here instead of buying the car.
  ASSERT_LT(coins, Car(2).price);
  Tap("btnBuyCar");
  EXPECT_TRUE(IsShown("ShopOfferWindow"));
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), coins);
  EXPECT_FALSE(SettingsStore::HasKey("Car2"));
  EXPECT_TRUE(IsShown("imgLock"));
  // The offer covers the menu until it is closed.
  Tap("btnBuyCar");
  EXPECT_TRUE(logs.Contains("covered by"));
}

TEST_F(MainMenuTest, SelectingSwapsTheMenusOnlyForAnOwnedCar) {
  OpenGarage();
  Tap("btnNextCar");
  Tap("btnSelectCar");
  EXPECT_TRUE(IsShown("GarageMenu"));
  EXPECT_FALSE(IsShown("LevelMenu"));
  Tap("btnPrevCar");
  // Browsing back has just stored 0. Removing the key makes sure the value read after the press is
  // not simply the one browsing left behind.
  SettingsStore::DeleteKey(Consts::KEY_CAR_ID);
  Tap("btnSelectCar");
  EXPECT_EQ(Int(Consts::KEY_CAR_ID), 0);
  EXPECT_FALSE(IsShown("GarageMenu"));
  EXPECT_TRUE(IsShown("LevelMenu"));
  Tap("btnLevelBack");
  EXPECT_TRUE(IsShown("GarageMenu"));
}

TEST_F(MainMenuTest, AStoredCarNumberOutsideTheListShowsItsLevelsAndPlacesNoCar) {
  // The list ends at car 2, so 7 has no entry; its upgrade level is still read, since the key is
  // built from the number alone.
  SettingsStore::SetInt(Consts::KEY_CAR_ID, 7);
  SettingsStore::SetInt("HealthUpgrade7", 2);
  OpenGarage();
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(menu().healthProgress->value(), 2.0f);
  EXPECT_EQ(menu().speedProgress->value(), 0.0f);
  EXPECT_EQ(TextOf("txtVehiclePrice"), "");
  EXPECT_EQ(Int(Consts::KEY_CAR_ID), 7);
  EXPECT_TRUE(logs.Contains("CarID 7"));
  // Nothing to buy; browsing back finds the list again.
  const int coins = Int(Consts::KEY_TOTAL_COINS);
  Tap("btnBuyCar");
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), coins);
  EXPECT_FALSE(SettingsStore::HasKey("Car7"));
  Tap("btnPrevCar");
  EXPECT_EQ(Int(Consts::KEY_CAR_ID), 6);
  EXPECT_EQ(Shown(), nullptr);
  // Four presses lead from 6 over 5, 4 and 3 to 2, the first number with a car again. Stepping
  // back goes one at a time and does not jump to the end of the list.
  for (int i = 0; i < 4; ++i)
    Tap("btnPrevCar");
  EXPECT_EQ(Int(Consts::KEY_CAR_ID), 2);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->name(), GarageCars::kVan);
}

TEST_F(MainMenuTest, TheDeveloperKeysDoNothingUnlessTheConfigurationTurnsThemOn) {
  // Gives the store a level to lose: had H been obeyed, the wipe would have removed it.
  GameController::GetInstance()->SetPlayingLevel(2);
  OpenGarage();
  const int coins = Int(Consts::KEY_TOTAL_COINS);
  world.input().TapKey(Key::E);
  world.input().TapKey(Key::H);
  Step();
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), coins);
  EXPECT_EQ(Int(Consts::KEY_PLAYING_LEVEL), 2);

  ASSERT_TRUE(Config::LoadFromText(R"({"developer": {"keys": true}})"));
  OpenGarage();
  world.input().TapKey(Key::E);
  Step();
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), coins + 10000);
  EXPECT_EQ(TextOf("txtCoins"), std::to_string(coins));  // shown at the next purchase or start
  // While a text field has the focus the letters are typed, not obeyed.
  auto* field = scene().CreateObject("Field")->AddComponent<InputField>();
  field->OnPointerClick(Vec2(0.0f));
  ASSERT_TRUE(field->isFocused());
  world.input().TapKey(Key::E);
  world.input().TapKey(Key::H);
  Step();
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), coins + 10000);
  EXPECT_FALSE(logs.Contains("developer key H"));
  field->DeactivateInputField();
  Step();  // a key tapped in two frames running is one press held
  world.input().TapKey(Key::H);
  Step();
  // H empties the whole store, the first-run mark included, which is why the next start ends with
  // exactly the starting coins: there are none left to add them to.
  EXPECT_TRUE(SettingsStore::values().empty());
  EXPECT_TRUE(logs.Contains("developer key H"));
  // The next start is a first run again.
  OpenGarage();
  EXPECT_EQ(Int(Consts::KEY_TOTAL_COINS), GarageScene::kStartingScore);
}

TEST_F(MainMenuTest, ObjectSwitchesExitAndSceneLoads) {
  // An empty scene is enough, as only the name of the active scene is checked after the load.
  world.scenes().Register("Elsewhere", [](Scene&) {});
  OpenGarage();
  GameObject* target = scene().CreateObject("Target");
  menu().SetFalse(target);
  EXPECT_FALSE(target->activeSelf());
  menu().ToggleObject(target);
  EXPECT_TRUE(target->activeSelf());
  menu().ToggleObject(target);
  EXPECT_FALSE(target->activeSelf());
  menu().SetTrue(target);
  EXPECT_TRUE(target->activeSelf());
  // A null object must be accepted quietly; the test passes this line by not crashing.
  menu().SetTrue(nullptr);

  Tap("btnSettings");
  EXPECT_TRUE(IsShown("SettingsPanel"));
  Tap("btnSettingsClose");
  EXPECT_FALSE(IsShown("SettingsPanel"));

  menu().LoadLevel("Elsewhere");
  // The load is only asked for here. The garage stays active until the next frame, so code after
  // LoadLevel still runs in the old scene.
  EXPECT_EQ(world.activeSceneName(), GarageScene::kName);
  Step();
  EXPECT_EQ(world.activeSceneName(), "Elsewhere");

  // The load above left the garage, so it has to be opened again before its exit button can be
  // pressed.
  OpenGarage();
  Tap("btnExit");
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace meander::test
