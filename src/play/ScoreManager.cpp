#include "play/ScoreManager.h"

#include "menus/PauseMenu.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "play/StageRun.h"
#include "state/Consts.h"
#include "state/MyUtils.h"
#include "state/Tags.h"
#include "vehicles/FrontCrash.h"

namespace meander {

void ScoreManager::Start() {
  StartCoroutine(Countdown());
}

Routine ScoreManager::Countdown() {
  difficulty = SettingsStore::GetInt(Consts::KEY_DIFFICULTY, 0);
  co_await EndOfFrame{};
  if (difficulty != 3) co_return;
  while (true) {
    if (timeDownInterval > 0.0f) {
      co_await MyUtils::GetInstance()->WaitForRealSeconds(timeDownInterval);
    } else {
      co_await NextFrame{};  // at most one tick a frame
    }
    timeSeccond -= 1;
    ShowTime(timeSeccond >= 1 ? std::to_string(timeSeccond) : "0");
    if (timeSeccond <= 0) {
      // Out of time: the run is lost, through the car's own ending so it happens only once.
      if (GameObject* car = scene().FindWithTag(tags::kPlayer)) {
        if (auto* crash = car->GetComponent<FrontCrash>()) crash->FinishGame(false);
      }
      co_return;
    }
  }
}

void ScoreManager::ShowTime(std::string text) {
  if (timeDownTXT) timeDownTXT->text = text;
  timeDownText_ = std::move(text);
}

Routine ScoreManager::Finished(bool isWon) {
  Handle<StageRun> run = scene().FindFirst<StageRun>();
  if (run) run->MarkEnded(isWon);
  co_await MyUtils::GetInstance()->WaitForRealSeconds(1.5f);
  if (run) run->SlowToNormal();
  co_await MyUtils::GetInstance()->WaitForRealSeconds(1.5f);
  if (run) run->Freeze(RunControl::Holder::EndScreens);
  if (auto* menu = scene().FindFirst<PauseMenu>()) {
    menu->StartCoroutine(menu->DisplayGameOver(isWon));
  }
}

void ScoreManager::AddTime(bool half) {
  timeSeccond += half ? awardedTime / 2 : awardedTime;
}

}  // namespace meander
