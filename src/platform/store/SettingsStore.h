#pragma once
// The settings store: the game's persistent key-value store of ints, floats and strings.
//
// Lifecycle:
//   1. Open(dir) once at start-up loads "<dir>/settings.json":
//      - A file that cannot be read as a store at all (not JSON, torn, without the
//        "meander_settings" marker, over the size limit, a section that is not an object) is
//        moved aside as "settings.json.corrupt-<stamp>", never deleted, the error is logged and
//        the game starts from defaults.
//      - A store file with some entries that cannot be read as their section's type (a string
//        or 1.5 among the ints, a number beyond the float range, an object anywhere) loads every
//        other entry. Each dropped entry is logged once, naming its key and section; the
//        original bytes are copied aside as above and the file is rewritten at once without the
//        dropped entries. If the copy cannot be made (disk full), that is logged and the file is
//        left as it is; the next write then saves the readable entries only.
//      A whole number among the floats reads as that float, and an integral number such as 3.0
//      among the ints as that int. Without Open the store lives in memory only (tests).
//   2. Every read names its default, returned when the key is absent or holds another type.
//   3. Every write is persisted at once: the whole store goes to a temporary file, is flushed to
//      disk, and atomically replaces the old file, so a crash or kill never loses an
//      acknowledged write and never leaves a torn file.
// Main thread only.

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace meander {

class SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  static constexpr const char* kFileName = "settings.json";

  /// Loads the store kept in `dir` (created when missing). False when the directory cannot be
  /// used; the store then works in memory and logs the failure.
  static bool Open(const std::string& dir);
  /// Forgets everything and keeps the store in memory only.
  static void OpenInMemory();
  /// Path of the store file; empty in memory.
  static const std::string& path() { return path_; }

  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  /// Removes every key (progress included) and persists the empty store.
  static void DeleteAll();

  static const Values& values() { return values_; }

  /// An entry of a store file that could not be read, and why.
  struct Dropped {
    std::string section;  // "ints", "floats" or "strings"
    std::string key;
    std::string reason;
  };

  /// Reads the file format; false when `text` is not a store file. Entries that cannot be read
  /// are left out of `out` and, when `dropped` is given, listed there.
  static bool Parse(std::string_view text, Values& out, std::vector<Dropped>* dropped = nullptr);
  static std::string Serialize(const Values& values);

 private:
  static void Set(std::string_view key, Value value);
  static void Persist();
  static void KeepReadableEntries(const std::string& original, const std::vector<Dropped>& dropped);

  static inline Values values_;
  static inline std::string path_;
  static inline std::string dir_;
};

}  // namespace meander
