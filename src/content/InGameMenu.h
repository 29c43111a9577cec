#pragma once
// The in-game menu of a play scene: the pause panel with its buttons, the tutorial picture, the
// game-over and result screens, the review request and the watch-video popup, and the PauseMenu
// component that runs them. Built into every play scene by the scene builder.

namespace meander {

class GameObject;
class PauseMenu;
class Scene;

struct InGameMenuRefs {
  /// The play screen's canvas; the menu's elements go under it, in front of the play screen.
  GameObject* canvas = nullptr;
  /// The object carrying the scene's SoundManager.
  GameObject* soundManagerObject = nullptr;
};

class InGameMenu {
 public:
  /// Builds the menu's elements and its PauseMenu, wired to `refs`; returns the PauseMenu.
  static PauseMenu* Build(Scene& scene, const InGameMenuRefs& refs);
};

}  // namespace meander
