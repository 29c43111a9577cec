#pragma once
// One damaged byte in a saved store: the store a whole campaign leaves is written as the game
// writes it, with the file of one write before as its backup, one byte of the file is changed,
// and the store is opened over it. What came back is held against what was saved: every entry
// but the one on the damaged line must be there, with its value.

#include <cstddef>
#include <string>

#include "platform/store/SettingsStore.h"

namespace meander::test {

/// The store after all 48 stages were cleared: 191 entries, as the game leaves them.
SettingsStore::Values CampaignStore();

struct DamageCase {
  std::size_t position = 0;  // in the file's bytes
  char byte = 0;             // what the byte there becomes
};

struct DamageOutcome {
  bool keptAllButTheDamaged = false;
  std::string damagedKey;  // the entry on the damaged line, empty on a line of the format's own
  std::string why;         // the first entry lost or changed, when not kept
};

/// Writes `current` as the store file in `dir` (and the store before its last write as the
/// backup, when `withBackup`), applies `damage`, opens the store there and judges what it read.
/// The store is left open in `dir`.
DamageOutcome OpenDamagedStore(const std::string& dir, const SettingsStore::Values& current,
                               const SettingsStore::Values& previous, DamageCase damage,
                               bool withBackup);

}  // namespace meander::test
