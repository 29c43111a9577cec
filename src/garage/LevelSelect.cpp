/*
 * Fills the record labels from the store, then hands the picked level to the mode menu through the
 * store.
 */
#include "garage/LevelSelect.h"

#include <charconv>
#include <string>

#include "platform/core/CharConv.h"
#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "state/Consts.h"

namespace meander {

namespace {
// The shortest text that reads back as the same float: 0 as "0", 12.5 as "12.5".
std::string FloatText(float v) {
  char buf[32];
  // The text ends at `end`, with no terminator relied on, so the string is built from the range.
  auto [end, ec] = ToChars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
}  // namespace

void LevelSelect::Start() {
  for (std::size_t i = 0; i < bestRecords.size(); ++i) {
    if (!bestRecords[i]) continue;
    float best = SettingsStore::GetFloat(Consts::KEY_BEST_RECORD_PREFIX + std::to_string(i), 0.0f);
    bestRecords[i]->text = "Record : " + FloatText(best) + " km";
  }
}

void LevelSelect::SelectLevel(int id) {
  // Stored before the mode menu opens, because GameMode reads it once a difficulty is picked.
  SettingsStore::SetInt(Consts::KEY_LEVEL_ID, id);
  if (nextMenu) nextMenu->SetActive(true);
  if (currentMenu) currentMenu->SetActive(false);
}

}  // namespace meander
