#pragma once
// The in-game menu of a play scene: the pause panel with its buttons, the tutorial picture, the
// game-over and result screens, the ending panel after the campaign's last stage, the review
// request and the watch-video popup, the loading card, and the PauseMenu component that runs
// them. Built into every play scene by the scene builder.
//
// Every element is named as the PauseMenu field that refers to it (btnResume, pauseMenu,
// objGameOver, ...), so scripts and the autopilot tap them by those names. The popups' own
// buttons are btnReviewApp and btnCancelReviewApp (objReview), btnWatchVideo and
// btnCancelWatchVideo (objWatchVideoPopup), and the ending panel's is btnEndingToTitle
// (objEnding). The three character pictures that the play screen sets are gameOverCharObject,
// reviewCharObject and videoPopupCharObject.
//
// The layout is for a phone held upright: every panel fits the smallest safe area (1080 x 1920
// canvas units) and keeps to the safe area, while the dims behind them cover the whole screen.
// The panels and popups slide in with "LevelMoveInFromLeft" on real time, since they show while
// time stands.

#include <vector>

#include "menus/PauseMenu.h"

namespace meander {

class GameObject;
class Image;
class Scene;

struct InGameMenuRefs {
  /// The play screen's canvas; the menu's elements go under it, in front of the play screen
  /// (build the menu after the play screen's own elements). Without one the menu makes its own
  /// canvas in front of every other.
  GameObject* canvas = nullptr;
  /// The object carrying the scene's SoundManager.
  GameObject* soundManagerObject = nullptr;
};

/// The character pictures on the menu's screens, for the play screen to show the level's man.
struct InGameMenuCharacters {
  Image* gameOver = nullptr;
  Image* review = nullptr;
  Image* videoPopup = nullptr;
};

class InGameMenu {
 public:
  /// Sorting order of the canvas the menu makes when it is given none.
  static constexpr int kOwnCanvasSortingOrder = 100;

  /// Builds the menu's elements and its PauseMenu, wired to `refs`; returns the PauseMenu.
  /// `characters`, when given, receives the character pictures.
  static PauseMenu* Build(Scene& scene, const InGameMenuRefs& refs,
                          InGameMenuCharacters* characters = nullptr);
  /// The game-over panel's lines naming what wrecked the car, for every deadly tag and thing.
  static std::vector<PauseMenu::WreckLine> WreckLines();
};

}  // namespace meander
