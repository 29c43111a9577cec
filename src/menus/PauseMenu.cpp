#include "menus/PauseMenu.h"

#include "platform/system/Log.h"

namespace meander {

Routine PauseMenu::DisplayGameOver(bool isWon) {
  Log::Info(isWon ? "game over display: stage cleared" : "game over display: car wrecked");
  co_return;
}

}  // namespace meander
