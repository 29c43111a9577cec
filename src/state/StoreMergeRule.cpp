/*
 * Sorts a settings key into its merge kind by a chain of tests in which the first match decides.
 * Stage keys are matched by the fixed start of their format, numbered keys by a prefix plus
 * digits, and the others by exact name; a key that passes no test gets kLastWriter.
 */
#include "state/StoreMergeRule.h"

#include <algorithm>
#include <string>

#include "state/Consts.h"

namespace meander {

namespace {

using MergeKind = SettingsStore::MergeKind;

// The part of a key format before its first placeholder ("key_best_share_").
std::string_view Head(const std::string& format) {
  // Without a "{0}" find gives npos and the whole format is the head. The view points into
  // `format`, which must outlive it.
  return std::string_view(format).substr(0, format.find("{0}"));
}

// `key` is `prefix` followed by a number in plain decimal ("Car2", not "CarID").
bool NumberedKey(std::string_view key, const std::string& prefix) {
  // The length test turns away the bare prefix, whose empty rest all_of would accept.
  if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
  const std::string_view rest = key.substr(prefix.size());
  return std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

SettingsStore::MergeKind StoreMergeRule::For(std::string_view key) {
  for (const std::string* format :
       {&Consts::KEY_IS_STAGE_UNLOCKED_STAGE_IN_LEVEL, &Consts::KEY_IS_STAGE_CLEARED_STAGE_IN_LEVEL,
        &Consts::KEY_BEST_SHARE_STAGE_IN_LEVEL, &Consts::KEY_BEST_STARS_STAGE_IN_LEVEL}) {
    const std::string_view head = Head(*format);
    // Only the start is compared: whatever fills the placeholders goes unchecked, but something
    // must follow the head.
    if (key.size() > head.size() && key.substr(0, head.size()) == head) return MergeKind::kGrows;
  }
  for (const std::string* prefix :
       {&Consts::KEY_CAR_OWNED_PREFIX, &Consts::KEY_HEALTH_UPGRADE_PREFIX,
        &Consts::KEY_SPEED_UPGRADE_PREFIX, &Consts::KEY_BOOST_UPGRADE_PREFIX,
        &Consts::KEY_BEST_RECORD_PREFIX, &Consts::KEY_DEVELOPER_LEVEL_PREFIX}) {
    if (NumberedKey(key, *prefix)) return MergeKind::kGrows;
  }
  if (key == Consts::KEY_REQUEST_REVIEW_APP || key == Consts::KEY_FIRST_RUN ||
      key == Consts::KEY_FIRST_HELP) {
    return MergeKind::kGrows;
  }
  if (key == Consts::KEY_TOTAL_COINS || key == Consts::KEY_DEVELOPER_COINS) return MergeKind::kAdds;
  if (key == Consts::KEY_PLAYING_LEVEL || key == Consts::KEY_PLAYING_STAGE ||
      key == Consts::KEY_RETRY_COUNT || key == Consts::KEY_NEED_SHOW_INTERSTITIAL_ON_TOP ||
      key == Consts::KEY_CLEAR_COUNT_SHOW_INTERSTITIAL || key == Consts::KEY_LEVEL_ID) {
    return MergeKind::kOwn;
  }
  return MergeKind::kLastWriter;
}

}  // namespace meander
