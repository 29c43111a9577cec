#pragma once
// How each key of the settings store merges when two processes (or two tabs) both changed it
// since either last read the file: the game's knowledge of its keys, installed where the store is
// opened.
//
//   grows        (the larger value wins) the progress: stages unlocked and cleared, the best
//                share and the most stars of each stage, the review accepted, the garage's cars
//                owned and their upgrade steps, its first run done, the first-start help seen,
//                the legacy bests and the developer codes' levels. None of them is ever lowered
//                by play, so whichever writer is last, nothing another one gained goes, not even
//                to a writer that had not seen it yet. Only a game's own wipe (the garage's
//                developer key H) takes them away, and a second game still running then keeps
//                what it knew and writes it back with its next save.
//   adds         the coin balances ("TotalCoins", the developer codes' "Coins"): coins are earned
//                and spent, so the larger value would give back what the other spent, and the
//                last writer's would take what it earned; the other's balance plus this one's
//                change since it last read keeps both, never below zero.
//   own          the hand-overs between a process's own scenes (the level and stage being
//                played, the retry and clear counts of the ad cadence, the ad the title owes,
//                the legacy level menu's choice): another window's choice must not send this
//                one to its stage, so each keeps its own in memory; the file holds the last.
//   last writer  everything else: the settings (sound, music and effect switches, volumes,
//                quality, controls, resolution), the chosen car and difficulty, the sizes the
//                garage records, and any key this table does not know.

#include <string_view>

#include "platform/store/SettingsStore.h"

namespace meander {

class StoreMergeRule {
 public:
  static SettingsStore::MergeKind For(std::string_view key);
  /// Hands the rule to the store; before it opens, so that its first merge follows it.
  static void Install() { SettingsStore::SetMergeRule(&StoreMergeRule::For); }
};

}  // namespace meander
