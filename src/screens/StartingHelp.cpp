#include "screens/StartingHelp.h"

#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "state/MyUtils.h"

namespace meander {

namespace {
constexpr const char* kFirstHelpKey = "FirstHelp";
constexpr int kSeen = 3;
constexpr float kShowSeconds = 10.0f;
}  // namespace

void StartingHelp::Start() {
  if (SettingsStore::GetInt(kFirstHelpKey, 0) == kSeen) {
    gameObject().SetActive(false);
    return;
  }
  StartCoroutine(disableHelp());
}

Routine StartingHelp::disableHelp() {
  co_await MyUtils::GetInstance()->WaitForRealSeconds(kShowSeconds);
  SettingsStore::SetInt(kFirstHelpKey, kSeen);
  gameObject().SetActive(false);
}

}  // namespace meander
