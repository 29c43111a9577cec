#include "garage/GameMode.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Log.h"
#include "platform/ui/Toggle.h"

namespace meander {

void GameMode::Start() {
  if (realisticControl)
    realisticControl->SetIsOn(SettingsStore::GetInt("RealisticControl", 0) == 3);
}

void GameMode::SelectDifficulty(int level) {
  SettingsStore::SetInt("Difficulty", level);
  if (loading) loading->SetActive(true);
  const int id = SettingsStore::GetInt("LevelID", 0);
  if (id < 0 || static_cast<std::size_t>(id) >= levelNames.size()) {
    Log::Warning("GameMode: the stored LevelID " + std::to_string(id) + " names no level (" +
                 std::to_string(levelNames.size()) + " levels); nothing is loaded");
    return;
  }
  world().LoadSceneAsync(levelNames[static_cast<std::size_t>(id)]);
}

void GameMode::SetRealisticControl() {
  StartCoroutine(save_Control());
}

// The toggle has its new state by the end of the frame in which it changed.
Routine GameMode::save_Control() {
  co_await EndOfFrame{};
  if (realisticControl) SettingsStore::SetInt("RealisticControl", realisticControl->isOn() ? 3 : 0);
}

}  // namespace meander
