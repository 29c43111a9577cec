#pragma once
// "UiGallery": one screen of the game's pictures and text the way the renderer draws them: a
// nine-slice panel and buttons, a ribbon title, round buttons (one held down), a character
// fitted to its box, text from small to large, a faded group and a turned picture. For looking
// the screen layer over (build/meander --scene UiGallery, or scripts/screenshots).

namespace meander {

class World;

class UiGallery {
 public:
  /// Registers the scene "UiGallery".
  static void Register(World& world);
};

}  // namespace meander
