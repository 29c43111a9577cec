#pragma once
// The garage: browse the cars, buy them with coins, upgrade the health, speed and boost of the
// car shown and pick the car to drive. Everything lives in the settings store ("CarID",
// "Car<n>" = 3 when owned, "TotalCoins", "HealthUpgrade<n>", "SpeedUpgrade<n>",
// "BoostUpgrade<n>"); the play scenes read the chosen car and its upgrades from there.
//
// At every start it records the native screen size once, asks for a 1242 x 2688 full-screen
// resolution, writes the first-run defaults once per install, and shows the stored car at
// `spawnPoint`. Browsing stores "CarID" at once, owned or not; the upgrade sliders and price
// labels keep showing the car shown before until the next upgrade.
//
// The developer keys (H wipes the whole store, E adds 10000 coins) act only when the
// configuration's "developer.keys" is true.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace meander {

class GameObject;
class Slider;
class Text;

class MainMenu : public Component {
 public:
  Handle<Slider> healthProgress;
  Handle<Slider> speedProgress;
  Handle<Slider> boostProgress;
  Handle<Text> totalCoins;
  Handle<Text> vehiclePrice;
  /// Entry k: the price of raising that upgrade from level k to k + 1; the length is the number
  /// of levels.
  std::vector<int> healthPrice;
  std::vector<int> speedPrice;
  std::vector<int> boostPrice;
  Handle<Text> healthPriceText;
  Handle<Text> speedPriceText;
  Handle<Text> boostPriceText;
  Handle<GameObject> spawnPoint;
  std::vector<Prefab> carList;
  std::vector<int> carPrices;
  Handle<GameObject> lockIcon;
  /// The Buy button: shown, like `lockIcon`, only while the car shown is not owned.
  Handle<GameObject> buyButton;
  Handle<GameObject> shopOfferWindow;
  Handle<GameObject> nextMenu;
  Handle<GameObject> currentMenu;
  int carID = 0;
  /// Coins granted at the first run.
  int startingScore = 0;

  /// Shows the stored upgrade levels of `carID` on the sliders and the next prices (or
  /// "Completed") on the labels.
  void LoadUpgrade();
  /// Buys one level of that upgrade for the car shown (owned cars only).
  void UpgradeHealth();
  void UpgradeSpeed();
  void UpgradeBoost();
  /// Shows the next (previous) car and stores it as "CarID", owned or not.
  void NextCar();
  void PrevCar();
  /// Picks the car shown, if owned, and swaps the menus.
  void SelectCar();
  /// Buys the car shown unless it is owned already; without enough coins opens the shop offer
  /// and charges nothing.
  void BuyCar();
  void SetTrue(GameObject* target);
  void SetFalse(GameObject* target);
  void ToggleObject(GameObject* target);
  /// Ends the app.
  void Exit();
  /// Loads the scene `name` at the end of the frame.
  void LoadLevel(const std::string& name);

  void Start() override;
  void Update() override;

 private:
  bool IsOwned(int car) const;
  bool IsListed(int car) const;
  void Upgrade(const std::string& key, const std::vector<int>& prices);
  void ShowCoins();
  void ShowCar();
  void ShowPrice();
  void ShowLock();

  bool developerKeys_ = false;
};

}  // namespace meander
