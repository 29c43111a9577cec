#pragma once
// The names of the game's scenes. Scenes are loaded by name, the stage records name their play
// scene, and some components behave differently in the title scene or the garage, so each name
// is written here once.

#include <string_view>

namespace meander::scene_names {

inline constexpr const char* kTitle = "Top";
inline constexpr const char* kGarage = "Garage";
/// The play scenes, one per scenery; a stage record's `background` names one of them.
inline constexpr const char* kDesert = "Desert";
inline constexpr const char* kJungle = "Jungle";
inline constexpr const char* kSnow = "Snow";

/// Whether components take the scene named `name` for the title scene: any name that contains
/// kTitle counts, not only kTitle itself.
inline bool IsTitleScene(std::string_view name) {
  return name.find(kTitle) != std::string_view::npos;
}
/// The same for the garage.
inline bool IsGarageScene(std::string_view name) {
  return name.find(kGarage) != std::string_view::npos;
}

}  // namespace meander::scene_names
