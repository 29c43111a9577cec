#include "garage/MainMenu.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/resources/Config.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Log.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/Consts.h"
#include "state/Tags.h"

namespace meander {

namespace {

// The stored number for yes. Ownership and the first-run flag compare with exactly this value, so
// a missing key, read as 0, means no.
constexpr int kYes = 3;
constexpr int kScreenWidth = 1242;
constexpr int kScreenHeight = 2688;
constexpr int kDeveloperCoins = 10000;

std::string CarKey(const std::string& prefix, int car) {
  return prefix + std::to_string(car);
}

// Coin sums stay within an int however often the developer key is pressed.
int AddCoins(int balance, int amount) {
  // Summed in 64 bits because overflowing an int is undefined: 2147483647 + 10000 comes back as
  // 2147483647.
  std::int64_t sum = std::int64_t{balance} + amount;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

std::string PriceText(int price) {
  return std::to_string(price) + " $";
}

// The next level's price, "Completed" past the last level; a negative stored level is not a
// level of the table and leaves the label alone.
void ShowUpgradePrice(const Handle<Text>& label, const std::vector<int>& prices, int level) {
  if (!label || level < 0) return;
  // With prices {100, 200}, level 1 shows "200 $" and level 2 shows "Completed".
  label->text = static_cast<std::size_t>(level) < prices.size()
                    ? PriceText(prices[static_cast<std::size_t>(level)])
                    : "Completed";
}

void ShowLevel(const Handle<Slider>& slider, int level) {
  if (slider) slider->SetValue(static_cast<float>(level));
}

}  // namespace

bool MainMenu::IsOwned(int car) const {
  return SettingsStore::GetInt(CarKey(Consts::KEY_CAR_OWNED_PREFIX, car), 0) == kYes;
}

// Checks the list of cars only. Prices have their own list and are checked against its length in
// BuyCar and ShowPrice.
bool MainMenu::IsListed(int car) const {
  return car >= 0 && static_cast<std::size_t>(car) < carList.size();
}

void MainMenu::Start() {
  developerKeys_ = Config::GetBool("developer.keys", false);
  carID = SettingsStore::GetInt(Consts::KEY_CAR_ID, 0);

  Screen& screen = world().screen();
  if (SettingsStore::GetFloat(Consts::KEY_NATIVE_WIDTH, 0.0f) == 0.0f ||
      SettingsStore::GetFloat(Consts::KEY_NATIVE_HEIGHT, 0.0f) == 0.0f) {
    SettingsStore::SetFloat(Consts::KEY_NATIVE_WIDTH, static_cast<float>(screen.width()));
    SettingsStore::SetFloat(Consts::KEY_NATIVE_HEIGHT, static_cast<float>(screen.height()));
  }
  screen.SetResolution(kScreenWidth, kScreenHeight, true);

  if (SettingsStore::GetInt(Consts::KEY_FIRST_RUN, 0) != kYes) {
    SettingsStore::SetInt("Car0", kYes);
    SettingsStore::SetInt(Consts::KEY_FIRST_RUN, kYes);
    SettingsStore::SetInt(Consts::KEY_DIFFICULTY, 1);
    SettingsStore::SetFloat(Consts::KEY_MAX_STEER, 14.0f);
    SettingsStore::SetInt(Consts::KEY_ASPECT, 0);
    // The title's settings switch the music and set its volume with these same keys: a choice
    // the player made there before the garage first ran is theirs to keep.
    if (!SettingsStore::HasKey(Consts::KEY_MUSIC)) SettingsStore::SetInt(Consts::KEY_MUSIC, kYes);
    if (!SettingsStore::HasKey(Consts::KEY_MUSIC_VOLUME)) {
      SettingsStore::SetFloat(Consts::KEY_MUSIC_VOLUME, 1.0f);
    }
    SettingsStore::SetInt(
        Consts::KEY_TOTAL_COINS,
        AddCoins(SettingsStore::GetInt(Consts::KEY_TOTAL_COINS, 0), startingScore));
  }

  ShowCoins();
  LoadUpgrade();
  ShowLock();
  if (!IsListed(carID)) {
    Log::Warning("MainMenu: the stored CarID " + std::to_string(carID) +
                 " is not a car of the garage (" + std::to_string(carList.size()) + " cars)");
  }
  ShowCar();
  ShowPrice();
}

void MainMenu::Update() {
  if (!developerKeys_) return;
  const Input& input = world().input();
  // Tested first, so the scene is searched for text fields only in a frame where one of the two
  // keys goes down.
  if (!input.GetKeyDown(Key::H) && !input.GetKeyDown(Key::E)) return;
  // Letters typed into a text field (the cheat box) are text, not commands: an H in a code
  // must not wipe the store.
  std::vector<InputField*> fields;
  scene().FindAll(fields);
  for (const InputField* field : fields) {
    if (field->isFocused()) return;
  }
  if (input.GetKeyDown(Key::H)) {
    // The first-run flag goes too, so the next Start writes the defaults and grants the starting
    // coins again.
    SettingsStore::DeleteAll();
    Log::Info("MainMenu: developer key H deleted every key of the settings store");
  }
  // Handled after H: with both keys in one frame the store is wiped first and the balance ends at
  // 10000.
  if (input.GetKeyDown(Key::E)) {
    SettingsStore::SetInt(
        Consts::KEY_TOTAL_COINS,
        AddCoins(SettingsStore::GetInt(Consts::KEY_TOTAL_COINS, 0), kDeveloperCoins));
  }
}

// Depends on carID being set. A car never upgraded reads level 0 from the missing keys and shows
// the first price of each table.
void MainMenu::LoadUpgrade() {
  const int health = SettingsStore::GetInt(CarKey(Consts::KEY_HEALTH_UPGRADE_PREFIX, carID), 0);
  const int speed = SettingsStore::GetInt(CarKey(Consts::KEY_SPEED_UPGRADE_PREFIX, carID), 0);
  const int boost = SettingsStore::GetInt(CarKey(Consts::KEY_BOOST_UPGRADE_PREFIX, carID), 0);
  ShowLevel(healthProgress, health);
  ShowLevel(speedProgress, speed);
  ShowLevel(boostProgress, boost);
  ShowUpgradePrice(healthPriceText, healthPrice, health);
  ShowUpgradePrice(speedPriceText, speedPrice, speed);
  ShowUpgradePrice(boostPriceText, boostPrice, boost);
}

void MainMenu::UpgradeHealth() {
  Upgrade(Consts::KEY_HEALTH_UPGRADE_PREFIX, healthPrice);
}

void MainMenu::UpgradeSpeed() {
  Upgrade(Consts::KEY_SPEED_UPGRADE_PREFIX, speedPrice);
}

void MainMenu::UpgradeBoost() {
  Upgrade(Consts::KEY_BOOST_UPGRADE_PREFIX, boostPrice);
}

// The key prefix and the price table must belong to the same upgrade. For example, with prices
// {100, 200, 300}, level 1 and 250 coins, it charges 200, leaves 50, stores level 2 and the label
// moves on to "300 $". An unowned car or a finished upgrade is refused silently; only a lack of
// coins opens the shop offer.
void MainMenu::Upgrade(const std::string& key, const std::vector<int>& prices) {
  if (!IsOwned(carID)) return;
  const std::string levelKey = CarKey(key, carID);
  const int level = SettingsStore::GetInt(levelKey, 0);
  if (level < 0) {
    Log::Warning("MainMenu: " + levelKey + " holds " + std::to_string(level) +
                 ", not an upgrade level");
    return;
  }
  // A level equal to the table's length is fully upgraded. The test also keeps the index below
  // within the table.
  if (static_cast<std::size_t>(level) >= prices.size()) return;
  const int price = prices[static_cast<std::size_t>(level)];
  const int coins = SettingsStore::GetInt(Consts::KEY_TOTAL_COINS, 0);
  if (coins < price) {
    if (shopOfferWindow) shopOfferWindow->SetActive(true);
    return;
  }
  SettingsStore::SetInt(Consts::KEY_TOTAL_COINS, AddCoins(coins, -price));
  SettingsStore::SetInt(levelKey, level + 1);
  if (auto* sound = GetComponent<AudioSource>()) sound->Play();
  ShowCoins();
  LoadUpgrade();
}

void MainMenu::NextCar() {
  // The size becomes an int before 1 is taken off: an empty list gives -1 and carID stays put,
  // where the unsigned size would wrap to a huge number.
  if (carID < static_cast<int>(carList.size()) - 1) ++carID;
  SettingsStore::SetInt(Consts::KEY_CAR_ID, carID);
  carID = SettingsStore::GetInt(Consts::KEY_CAR_ID, 0);
  ShowCar();
  ShowLock();
  ShowPrice();
}

void MainMenu::PrevCar() {
  // Steps by one even from a number past the list: with five cars, a stored 7 needs three presses
  // before car 4 appears.
  if (carID > 0) --carID;
  SettingsStore::SetInt(Consts::KEY_CAR_ID, carID);
  carID = SettingsStore::GetInt(Consts::KEY_CAR_ID, 0);
  ShowCar();
  ShowLock();
  ShowPrice();
}

void MainMenu::SelectCar() {
  if (!IsOwned(carID)) return;
  SettingsStore::SetInt(Consts::KEY_CAR_ID, carID);
  if (currentMenu) currentMenu->SetActive(false);
  if (nextMenu) nextMenu->SetActive(true);
}

void MainMenu::BuyCar() {
  // A car number the list does not have has no price: nothing to buy. A car owned already is
  // not sold twice, even if a tap reaches a Buy button that should be hidden.
  if (carID < 0 || static_cast<std::size_t>(carID) >= carPrices.size()) return;
  if (IsOwned(carID)) return;
  const int price = carPrices[static_cast<std::size_t>(carID)];
  const int coins = SettingsStore::GetInt(Consts::KEY_TOTAL_COINS, 0);
  // The exact price is enough: 500 coins buy a car at 500 and leave 0.
  if (coins < price) {
    if (shopOfferWindow) shopOfferWindow->SetActive(true);
    return;
  }
  SettingsStore::SetInt(CarKey(Consts::KEY_CAR_OWNED_PREFIX, carID), kYes);
  SettingsStore::SetInt(Consts::KEY_TOTAL_COINS, AddCoins(coins, -price));
  ShowLock();
  ShowCoins();
}

void MainMenu::SetTrue(GameObject* target) {
  if (target) target->SetActive(true);
}

void MainMenu::SetFalse(GameObject* target) {
  if (target) target->SetActive(false);
}

void MainMenu::ToggleObject(GameObject* target) {
  if (target) target->SetActive(!target->activeSelf());
}

void MainMenu::Exit() {
  world().Quit();
}

void MainMenu::LoadLevel(const std::string& name) {
  world().LoadScene(name);
}

void MainMenu::ShowCoins() {
  if (totalCoins)
    totalCoins->text = std::to_string(SettingsStore::GetInt(Consts::KEY_TOTAL_COINS, 0));
}

// The car shown replaces whatever car stands in the garage; a car number the list does not have
// leaves the garage empty.
void MainMenu::ShowCar() {
  // The old car is found by its tag, so each prefab in carList has to carry the player tag or its
  // car would stay standing beside the next one.
  if (GameObject* shown = scene().FindWithTag(tags::kPlayer)) scene().Destroy(shown);
  if (!IsListed(carID) || !carList[static_cast<std::size_t>(carID)]) return;
  // Without a spawn point the car stands at the origin, unrotated.
  Vec3 at = spawnPoint ? spawnPoint->transform().position() : Vec3(0.0f);
  Quat facing = spawnPoint ? spawnPoint->transform().rotation() : math::Identity();
  scene().Instantiate(carList[static_cast<std::size_t>(carID)], at, facing);
}

// The lock, and the Buy button with it, show only while the car shown is not owned.
void MainMenu::ShowLock() {
  const bool locked = !IsOwned(carID);
  if (lockIcon) lockIcon->SetActive(locked);
  if (buyButton) buyButton->SetActive(locked);
}

void MainMenu::ShowPrice() {
  // A car without a price leaves the label's previous text in place.
  if (!vehiclePrice || carID < 0 || static_cast<std::size_t>(carID) >= carPrices.size()) return;
  vehiclePrice->text = PriceText(carPrices[static_cast<std::size_t>(carID)]);
}

}  // namespace meander
