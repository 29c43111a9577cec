#include "content/InGameMenu.h"

#include "menus/PauseMenu.h"
#include "platform/core/Scene.h"

namespace meander {

PauseMenu* InGameMenu::Build(Scene& scene, const InGameMenuRefs& refs) {
  // The menu's screens come with the in-game menu work; until then only the end-of-run flag.
  GameObject* holder = scene.CreateObject("PauseMenu", refs.canvas);
  return holder->AddComponent<PauseMenu>();
}

}  // namespace meander
