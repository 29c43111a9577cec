#pragma once
// The title scene "Top": the top page, the level page and the stage page of TopPage, the overlay
// of the page transitions, the cross-promotion, settings and first-start help panels, the
// title's SoundManager and the analytics start-up. Laid out for a phone held upright, in units of
// the 450 x 975 reference screen the pictures are drawn for: the pages fit the smallest safe
// area (450 x 800, a 9:16 phone) and spread over a taller one; the title's picture covers the
// whole screen, under a notch too.
//
// Every element a player (or a script) taps has its own name; README.md lists them.

#include "state/SceneNames.h"

namespace meander {

class Scene;
class World;

class TopScene {
 public:
  static constexpr const char* kName = scene_names::kTitle;
  /// Width and height of the reference layout.
  static constexpr float kWidth = 450.0f;
  static constexpr float kHeight = 975.0f;
  /// The height of the smallest layout.
  static constexpr float kShortHeight = 800.0f;

  /// Registers the scene "Top".
  static void Register(World& world);
  /// Builds the scene's objects into `scene`.
  static void Build(Scene& scene);
};

}  // namespace meander
