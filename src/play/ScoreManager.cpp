#include "play/ScoreManager.h"

#include "menus/PauseMenu.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "play/StageRun.h"
#include "state/Consts.h"
#include "state/MyUtils.h"
#include "state/Tags.h"
#include "vehicles/FrontCrash.h"

namespace meander {

namespace {
// Played seconds are a sum of frame lengths: 60 frames of 1/60 s must make a second.
constexpr double kPlayedSlack = 1e-6;
}  // namespace

void ScoreManager::Start() {
  StartCoroutine(Countdown());
}

Routine ScoreManager::Countdown() {
  difficulty = SettingsStore::GetInt(Consts::KEY_DIFFICULTY, 0);
  co_await EndOfFrame{};
  if (difficulty != 3) co_return;
  while (true) {
    co_await WaitForPlayedSeconds(timeDownInterval);
    timeSeccond -= 1;
    ShowTime(timeSeccond >= 1 ? std::to_string(timeSeccond) : "0");
    if (timeSeccond <= 0) {
      // Out of time: the run is lost, through the car's own ending so it happens only once.
      Log::Info("countdown: out of time");
      if (GameObject* car = scene().FindWithTag(tags::kPlayer)) {
        if (auto* crash = car->GetComponent<FrontCrash>()) crash->FinishGame(false);
      }
      co_return;
    }
  }
}

Routine ScoreManager::WaitForPlayedSeconds(float seconds) {
  // Only the seconds the player drives count against the clock: not the start sequence, not a
  // pause, an ad or a cut-in, not the end of the run. A frame counts when the run was in play
  // and its game time moved, in real seconds, as the label counts them.
  double played = 0.0;
  do {
    co_await NextFrame{};  // at most one tick a frame
    StageRun* run = scene().FindFirst<StageRun>();
    if (run && run->IsInPlay() && Time::deltaTime() > 0.0f) played += Time::unscaledDeltaTime();
  } while (played + kPlayedSlack < static_cast<double>(seconds));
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
  // Held before the screens open: they may close a pause panel, whose letting go must not run
  // the game for a moment.
  if (run) run->Freeze(RunControl::Holder::EndScreens);
  if (auto* menu = scene().FindFirst<PauseMenu>()) {
    menu->StartCoroutine(menu->DisplayGameOver(isWon));
  }
}

void ScoreManager::AddTime(bool half) {
  // Integer division: half of 10 adds 5, half of 15 would add 7.
  timeSeccond += half ? awardedTime / 2 : awardedTime;
}

}  // namespace meander
