/*
 * Builds a full campaign's settings, saves them with one byte changed, opens the store on the
 * result and compares what was read with what was saved. The damaged line's key is worked out from
 * the intact text, and that entry alone is exempt from the comparison.
 */
#include "support/StoreDamage.h"

#include <filesystem>
#include <fstream>

#include "state/Consts.h"

namespace meander::test {

namespace fs = std::filesystem;

// Three levels of 16 stages give 48 entries each for cleared, share and stars, 45 for unlocked
// because stage 1 has none, and 2 for the playing position: 191.
SettingsStore::Values CampaignStore() {
  SettingsStore::Values v;
  for (int level = 1; level <= 3; ++level) {
    for (int stage = 1; stage <= Consts::MAX_STAGE_NUMBER; ++stage) {
      v[Consts::Format(Consts::KEY_IS_STAGE_CLEARED_STAGE_IN_LEVEL, stage, level)] = 1;
      if (stage > 1)
        v[Consts::Format(Consts::KEY_IS_STAGE_UNLOCKED_STAGE_IN_LEVEL, stage, level)] = 1;
      v[Consts::Format(Consts::KEY_BEST_SHARE_STAGE_IN_LEVEL, stage, level)] = 100;
      // Cycles through 2, 3, 1 for stages 1, 2, 3, so neighbouring stages differ.
      v[Consts::Format(Consts::KEY_BEST_STARS_STAGE_IN_LEVEL, stage, level)] = 1 + stage % 3;
    }
  }
  v[Consts::KEY_PLAYING_LEVEL] = 3;
  v[Consts::KEY_PLAYING_STAGE] = Consts::MAX_STAGE_NUMBER;
  return v;
}

namespace {

// The key of the entry whose line (with its newline) holds `position`; empty for the format's
// own lines (braces, section names, the marker).
std::string KeyOnLine(const std::string& text, std::size_t position) {
  // The search starts one byte before `position`, so a newline counts as part of the line it ends.
  // In "{\n  \"a\": 1", position 1 belongs to the brace's line and position 2 starts the entry's.
  std::size_t begin = text.rfind('\n', position == 0 ? 0 : position - 1);
  begin = begin == std::string::npos || position == 0 ? 0 : begin + 1;
  std::size_t end = text.find('\n', position);
  if (end == std::string::npos) end = text.size();
  const std::string line = text.substr(begin, end - begin);
  // Entries are indented two deep, the sections one.
  if (line.rfind("  \"", 0) != 0) return {};
  // The opening quote is at index 2, so the key starts at 3 and runs to the next quote.
  const std::size_t close = line.find('"', 3);
  return close == std::string::npos ? std::string() : line.substr(3, close - 3);
}

}  // namespace

// Deletes everything in `dir` first, so it must be a directory the test owns. `damage.position`
// must lie within the serialized text.
DamageOutcome OpenDamagedStore(const std::string& dir, const SettingsStore::Values& current,
                               const SettingsStore::Values& previous, DamageCase damage,
                               bool withBackup) {
  for (const auto& entry : fs::directory_iterator(dir))
    fs::remove_all(entry.path());
  const std::string file = (fs::path(dir) / SettingsStore::kFileName).string();
  std::string text = SettingsStore::Serialize(current);
  DamageOutcome out;
  // Taken before the byte changes, since the damage may hit a quote or a newline that marks the
  // entry.
  out.damagedKey = KeyOnLine(text, damage.position);
  text[damage.position] = damage.byte;
  std::ofstream(file, std::ios::binary) << text;
  if (withBackup)
    std::ofstream(file + ".bak", std::ios::binary) << SettingsStore::Serialize(previous);

  SettingsStore::Open(dir);
  const SettingsStore::Values& read = SettingsStore::values();
  // Values are held against `current`, so an older value that came from the backup counts as
  // changed. Entries that were read but never saved are not looked for.
  for (const auto& [key, value] : current) {
    if (key == out.damagedKey) continue;
    auto it = read.find(key);
    if (it == read.end()) {
      out.why = "lost \"" + key + "\"";
      return out;
    }
    if (it->second != value) {
      out.why = "changed \"" + key + "\"";
      return out;
    }
  }
  out.keptAllButTheDamaged = true;
  return out;
}

}  // namespace meander::test
