#pragma once
// The "Garage" scene: a showroom where the car shown stands on a turntable under an orbit
// camera ("Camera-4-Orbit"), with the garage menu (browse, buy, upgrade, select), the level menu,
// the mode menu (difficulty and control) that loads the level's play scene, the settings menu,
// the shop offer and the loading screen. Laid out for a phone held upright; every control has a
// unique name for scripted taps (listed in the README). Nothing in the game's own flow opens it;
// `meander --scene Garage` does.
//
// The configuration decides what developers get: "developer.keys" turns on the garage's H and E
// keys, "developer.cheatBox" shows the settings menu's cheat box.

#include <string>
#include <vector>

#include "state/SceneNames.h"

namespace meander {

class World;

class GarageScene {
 public:
  static constexpr const char* kName = scene_names::kGarage;
  static constexpr const char* kOrbitCamera = "Camera-4-Orbit";
  /// Coins a new player starts with.
  static constexpr int kStartingScore = 2000;

  /// The play scenes the mode menu loads, by "LevelID".
  static const std::vector<std::string>& LevelNames();

  /// Registers the scene and the templates of the cars it sells.
  static void Register(World& world);
};

}  // namespace meander
