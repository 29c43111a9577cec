/*
 * Shows the help object until it has once stayed up for its full time: Start either hides it at
 * once or starts a routine that waits, stores the seen mark, then hides it.
 */
#include "screens/StartingHelp.h"

#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "state/Consts.h"
#include "state/MyUtils.h"

namespace meander {

namespace {
constexpr int kSeen = 3;
constexpr float kShowSeconds = 10.0f;
}  // namespace

void StartingHelp::Start() {
  if (SettingsStore::GetInt(Consts::KEY_FIRST_HELP, 0) == kSeen) {
    gameObject().SetActive(false);
    return;
  }
  StartCoroutine(disableHelp());
}

Routine StartingHelp::disableHelp() {
  co_await MyUtils::GetInstance()->WaitForRealSeconds(kShowSeconds);
  SettingsStore::SetInt(Consts::KEY_FIRST_HELP, kSeen);
  gameObject().SetActive(false);
}

}  // namespace meander
