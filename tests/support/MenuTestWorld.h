#pragma once
// Fixture for the in-game menu: small play scenes ("StageA", "StageB") that hold a sound manager
// with its nine sources, a play screen with only its pause button ("btnPause", bound to
// OnClickPause) and the in-game menu; plain "Top" and "Garage" scenes for leaving; and a content
// directory of its own with level and comment files (see MenuTestWorld.cpp for what they hold).

#include <string>

#include "menus/PauseMenu.h"
#include "play/StageRun.h"
#include "screens/SoundManager.h"
#include "support/AdTestWorld.h"

namespace meander::test {

class MenuWorldTest : public AdWorldTest {
 protected:
  /// The comments of the fixture's files.
  static const std::vector<std::string>& ResultComments(int level);
  static const std::vector<std::string>& GameOverComments();

  explicit MenuWorldTest(AdsMode mode = AdsMode::Fill);

  /// Stores `level` and `stage` as playing, loads `sceneName` as the title page would (time
  /// scale 2) and runs its first frame.
  void Open(int level, int stage, const std::string& sceneName = "StageA");
  PauseMenu* menu() { return world.scene()->FindFirst<PauseMenu>(); }
  StageRun* run() { return world.scene()->FindFirst<StageRun>(); }
  SoundManager* sound() { return world.scene()->FindFirst<SoundManager>(); }
  /// Whether the menu's field `field` refers to an object that is active itself.
  bool On(Handle<GameObject> PauseMenu::*field) {
    const Handle<GameObject>& o = menu()->*field;
    return o && o->activeSelf();
  }
  /// Taps the element named `name` as a script would and runs that frame; the tap must land.
  void Press(const std::string& name);
  /// Runs frames until a scene other than the one holding `old` runs; false after `seconds`.
  bool StepUntilReplaced(const Handle<PauseMenu>& old, double seconds = 1.0);
  /// Runs frames until the interstitial (or the video) has loaded.
  bool WaitForInterstitial();
  bool WaitForVideo();

  TempDir content;
};

}  // namespace meander::test
