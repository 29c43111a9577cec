#pragma once
// The in-game menu of a play scene. So far it carries what the end of a run needs: the flag
// that play has ended and the hand-over to the end screens. The pause panel, the tutorial, the
// game-over and result screens are built onto this class with the stage flow.

#include "platform/core/Component.h"

namespace meander {

class PauseMenu : public Component {
 public:
  /// True once play of the stage has ended (won or lost); from then on it cannot be paused.
  bool isFinished = false;

  /// Opens the end screen of the run: the stage-cleared button after a win, the game-over panel
  /// after a wreck. For now the outcome only goes to the log (and so to the trace).
  Routine DisplayGameOver(bool isWon);
};

}  // namespace meander
