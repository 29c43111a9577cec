#pragma once
// The player's cars: the list the garage sells and the play scenes drive, in car-number order
// ("CarID" indexes it). Car 0 is the vehicle templates' "PlayerCar"; the others are built by
// running that template's builder and then changing the look and the tuning, so every car
// shares one physics set-up.
//
// Each car has its price in the garage and its own upgrade price tables: entry k is the price
// of raising that upgrade from level k to k + 1. A car's health table (FrontCrash's
// healthUpgrade) has one entry per health level, 0 to the last; the play scene's boost table
// (InputSystem's boostUpgrade) must likewise have more entries than MaxBoostLevel().

#include <string>
#include <vector>

namespace meander {

class GameObject;
class World;

struct GarageCar {
  std::string templateName;
  int price = 0;
  std::vector<int> healthPrice;
  std::vector<int> speedPrice;
  std::vector<int> boostPrice;
  /// The picture of this car wrecked, on the game-over panel.
  std::string wreckPicture;
};

class GarageCars {
 public:
  static constexpr const char* kSport = "PlayerCarSport";
  static constexpr const char* kVan = "PlayerCarVan";

  /// Every player car, by car number.
  static const std::vector<GarageCar>& Cars();
  /// The template names of Cars(), by car number: the play scenes' list of player cars.
  static std::vector<std::string> CarTemplateNames();
  /// The highest boost upgrade level any car can reach.
  static int MaxBoostLevel();
  /// Registers the templates of the cars after car 0 (which the vehicle templates register).
  static void Register(World& world);

  static void BuildSport(GameObject& root);
  static void BuildVan(GameObject& root);
};

}  // namespace meander
