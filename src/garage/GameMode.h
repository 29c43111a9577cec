#pragma once
// The garage flow's mode menu: the control toggle (stored as "RealisticControl", 3 for the
// realistic driving model) and the difficulty buttons, which store "Difficulty" and load the
// scene of the level picked before ("LevelID" indexes `levelNames`) in the background. Entry i
// of `levelNames` is the scene of level i + 1; the level becomes the playing level, at the
// playing stage stored for it, or at stage 1 when none is.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace meander {

class GameObject;
class Toggle;

class GameMode : public Component {
 public:
  /// Shown while the level's scene loads.
  Handle<GameObject> loading;
  /// Scene names by "LevelID".
  std::vector<std::string> levelNames;
  Handle<Toggle> realisticControl;

  /// Stores `level` as "Difficulty", shows `loading` and starts loading the level's scene at its
  /// playing stage (stage 1 when none is stored for it); a "LevelID" outside `levelNames` loads
  /// nothing and changes no playing stage.
  void SelectDifficulty(int level);
  /// Stores the toggle at the end of this frame (save_Control).
  void SetRealisticControl();
  Routine save_Control();

  void Start() override;

 private:
  /// Stores `level` as the playing level and a stage of its course as the playing stage.
  static void PickStage(int level);
};

}  // namespace meander
