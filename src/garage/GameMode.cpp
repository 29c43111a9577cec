#include "garage/GameMode.h"

#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Log.h"
#include "platform/ui/Toggle.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/StageData.h"

namespace meander {

void GameMode::Start() {
  if (realisticControl)
    realisticControl->SetIsOn(SettingsStore::GetInt(Consts::KEY_REALISTIC_CONTROL, 0) == 3);
}

void GameMode::SelectDifficulty(int level) {
  SettingsStore::SetInt(Consts::KEY_DIFFICULTY, level);
  if (loading) loading->SetActive(true);
  const int id = SettingsStore::GetInt(Consts::KEY_LEVEL_ID, 0);
  if (id < 0 || static_cast<std::size_t>(id) >= levelNames.size()) {
    Log::Warning("GameMode: the stored LevelID " + std::to_string(id) + " names no level (" +
                 std::to_string(levelNames.size()) + " levels); nothing is loaded");
    return;
  }
  PickStage(id + 1);
  world().LoadSceneAsync(levelNames[static_cast<std::size_t>(id)]);
}

// The play scene plays the progress store's playing level and stage. A stage stored for another
// level, or one the level's course has no record of (a fresh store holds 0), would play a stage
// without a course: the level starts at its first stage then.
void GameMode::PickStage(int level) {
  GameController* progress = GameController::GetInstance();
  int stage = progress->GetPlayingLevel() == level ? progress->GetPlayingStage() : 0;
  const std::optional<Level> course = StageData::LoadLevel(level);
  if (!course || !StageData::FindStage(*course, stage)) stage = 1;
  progress->SetPlayingLevel(level);
  progress->SetPlayingStage(stage);
}

void GameMode::SetRealisticControl() {
  StartCoroutine(save_Control());
}

// The toggle has its new state by the end of the frame in which it changed.
Routine GameMode::save_Control() {
  co_await EndOfFrame{};
  if (realisticControl)
    SettingsStore::SetInt(Consts::KEY_REALISTIC_CONTROL, realisticControl->isOn() ? 3 : 0);
}

}  // namespace meander
