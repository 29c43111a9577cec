#pragma once
// The settings store: the game's persistent key-value store of ints, floats and strings.
//
// Files, all beside "<dir>/settings.json" (beside its target when it is a symbolic link: the
// link is kept and written through):
//   settings.json              the store, one entry a line
//   settings.json.bak          the last file that read whole, before the latest write
//   settings.json.lock         taken (flock) around every read-merge-write, never removed
//   settings.json.corrupt-<stamp>   a damaged file as it was found, never deleted
//   settings.json.tmp, settings.json.bak.tmp   a write under way; a left-over one goes at Open
//
// Lifecycle:
//   1. Open(dir) once at start-up loads the store, under the lock:
//      - A file that reads whole loads as it is. A whole number among the floats reads as that
//        float, and an integral number such as 3.0 among the ints as that int.
//      - Damage costs only what is damaged. An entry that cannot be read as its section's type
//        (a string or 1.5 among the ints, a number beyond the float range, an object) is dropped
//        and logged by key and section. A file that is no longer JSON (a flipped byte, a byte
//        that is no UTF-8, a torn end) is read line by line, keeping every entry that still
//        parses; its lost lines are logged by number. What a damaged file lost is then taken
//        from settings.json.bak where that has it. The damaged bytes are copied aside as
//        "settings.json.corrupt-<stamp>" first, and the file is rewritten at once with what was
//        read; when the copy cannot be made (disk full) the file is left as it is.
//      - A file with nothing of a store in it (no entry, section or marker on any line, or over
//        the size limit) is kept aside the same way and the game starts from the backup, else
//        from defaults.
//      - A store path that is a FIFO, a device or a directory is never read nor replaced: the
//        game starts from defaults and cannot save (below) until it is a file again.
//      Without Open the store lives in memory only (tests).
//   2. Every read names its default, returned when the key is absent or holds another type.
//   3. Every write is persisted at once, merged with what is stored: under the lock the file is
//      read again and this process's changes since it last read or wrote the file are merged
//      into it (MergeValues, by the rule the game installs), then the whole store goes to a
//      temporary file, is flushed to disk and atomically replaces the file; the file it
//      replaced, when it read whole, becomes settings.json.bak first (a second name for it,
//      which writes nothing; a copy written the same way where the file system has no links).
//      So a crash or kill never loses an acknowledged write nor tears the file, and a second
//      process (or tab) writing the same store never has its changes undone: what it stored
//      since this one last read stays, and this one's values of the keys it did not change
//      follow it. What a damaged or vanished file no longer holds counts as unknown, not as
//      deleted: this process's last view of the file stands in for it.
//   4. Saving that fails (a full or read-only disk, a file that cannot be read to merge with)
//      keeps every change in memory and marks the store as not saving (CanSave false), logged
//      once; each later write, and RetryIfDue every kRetrySeconds, tries again, and the first
//      that works saves everything pending, logged once, and CanSave is true again.
//   5. Reload() is for a host that hears the file changed outside (another tab saved): it reads
//      the file and merges now, as a write would, and says which keys changed.
//
// The web host's part. In a page the file lives in the tab's own memory file system and the
// browser's storage is outside it; the lock is then no lock at all (each tab has its own copy),
// and the merge does the work: it needs only "the file as it is now" and this tab's changes
// since it last read, which the store keeps itself. So the host
//   - keeps the file up to date with what other tabs saved: on hearing of another tab's save
//     it writes that tab's bytes over the file, then calls Reload, whose keys tell the title
//     what the other tab cleared (an unsaved change of this tab is merged in and written);
//   - after every write copies the file out (Host::DataSaved) and reports what the browser did
//     with that copy through NoteSaveOutcome(false, why) and, once a retry is taken,
//     NoteSaveOutcome(true), so that the player is told once each way, as on the desktop;
//   - sets aside a stored record it cannot read under another key, never deleting it, and
//     hands the file the rest.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace meander {

class SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;
  using Keys = std::set<std::string, std::less<>>;

  static constexpr const char* kFileName = "settings.json";
  /// How often a write that failed is tried again by RetryIfDue.
  static constexpr double kRetrySeconds = 2.0;

  /// How a key's value is merged when this process changed it and, since this process last read
  /// the file, so did another writer. A key only one of them changed takes that one's value,
  /// except that kGrows keys are never lowered by another writer.
  enum class MergeKind : std::uint8_t {
    kLastWriter,  // the value written last wins (settings)
    kGrows,       // the larger number wins (progress that is only ever raised), whoever wrote
                  // last; a deletion here loses to the other's value, another type to this
                  // writer's; only this writer's own deletion of a key the other left alone
                  // (a wipe) takes it away
    kAdds,        // both changes count: the other's value plus this one's change since its last
                  // read (a balance earned and spent in both), never below zero
    kOwn,         // this process keeps its own value in memory whatever is stored (a hand-over
                  // between its own scenes); the file holds the last writer's
  };
  /// The game's knowledge of its keys, handed to the store; without one every key is
  /// kLastWriter.
  using MergeRule = MergeKind (*)(std::string_view key);
  static void SetMergeRule(MergeRule rule) { rule_ = rule; }

  /// Loads the store kept in `dir` (created when missing). False when the directory cannot be
  /// used; the store then works in memory, cannot save, and logs the failure.
  static bool Open(const std::string& dir);
  /// Forgets everything and keeps the store in memory only (saving counts as working).
  static void OpenInMemory();
  /// Path of the store file as named (a link stays a link); empty in memory.
  static const std::string& path() { return path_; }

  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  /// Removes every key this process knows (progress included) and persists that; keys another
  /// writer stored since this one last read the file stay.
  static void DeleteAll();

  /// The file changed outside: reads it and merges now. Returns the keys whose value here
  /// changed (for a title that shows what another tab cleared).
  static std::vector<std::string> Reload();

  /// False while progress cannot be saved (the last write failed, or the disk was found
  /// read-only at Open), for the game's "cannot save" line.
  static bool CanSave() { return canSave_; }
  /// Tries a failed save again once kRetrySeconds have passed since the last try; nothing to do
  /// (one comparison) while saving works. Called every frame.
  static void RetryIfDue();
  /// Tries a failed save again at once (the end of a run: what waited is not given up lightly).
  static void RetryNow();
  /// Records whether a save reached the disk (or, on the web, the browser's storage); the log
  /// says it once each way, never once per write.
  static void NoteSaveOutcome(bool saved, std::string_view why = {});

  static const Values& values() { return values_; }

  /// An entry of a store file that could not be read, and why.
  struct Dropped {
    std::string section;  // "ints", "floats" or "strings"
    std::string key;
    std::string reason;
  };

  /// Reads the file format; false when `text` is not a whole store file. Entries that cannot be
  /// read are left out of `out` and, when `dropped` is given, listed there.
  static bool Parse(std::string_view text, Values& out, std::vector<Dropped>* dropped = nullptr);
  /// Reads what is left of a damaged store file line by line: each line that parses as one
  /// entry is kept, typed by how its value is written (the format writes floats with a point).
  /// False when no line reads as part of a store; `lostLines` gets the numbers (from 1) of the
  /// lines that held something but did not parse.
  static bool ParseLines(std::string_view text, Values& out,
                         std::vector<std::size_t>* lostLines = nullptr);
  static std::string Serialize(const Values& values);

  /// The merge of one write: `theirs` (the file now) with `mine` where `changed` names the keys
  /// this writer set or deleted since it read `base`. Returns what the file is to hold.
  static Values MergeValues(const Values& base, const Values& theirs, const Values& mine,
                            const Keys& changed, MergeRule rule);

 private:
  struct Disk;
  static void Set(std::string_view key, Value value);
  static bool Persist();
  static bool ReadDisk(Disk& disk, bool atOpen);
  static bool KeepDamaged(Disk& disk);
  static std::vector<std::string> Adopt(const Values& file);
  static void ResetState();

  static inline Values values_;  // what the game reads
  static inline Values base_;    // the file as this process last read or wrote it
  static inline Keys changed_;   // set or deleted here since then, not saved yet
  static inline std::string path_;
  static inline std::string dir_;
  static inline MergeRule rule_ = nullptr;
  static inline bool canSave_ = true;
  static inline double nextRetry_ = 0.0;
  static inline std::size_t damageLogged_ = 0;  // the damaged file last told of
};

}  // namespace meander
