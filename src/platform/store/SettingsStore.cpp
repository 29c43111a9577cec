#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/resources/JsonText.h"
#include "platform/resources/RegularFile.h"
#include "platform/system/Host.h"
#include "platform/system/Log.h"
#include "platform/system/Trace.h"

namespace meander {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A store file beyond this size is not one this game wrote.
constexpr std::size_t kMaxFileBytes = 4u << 20u;
constexpr int kFormatVersion = 1;
constexpr const char* kBackupSuffix = ".bak";
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kTempSuffix = ".tmp";
// A second process's write takes milliseconds; one that holds the lock longer is stuck (stopped
// in a debugger, say), and this write then counts as failed and is tried again later rather
// than hold the game's frame.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockPoll = std::chrono::milliseconds(2);

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `data` as a new file at `path` (never over one) and flushes it to disk; errno tells
// why when false, and no partial file is left.
bool WriteNewDurably(const std::string& path, const std::string& data, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  int err = errno;
  ::close(fd);
  if (!ok) ::unlink(path.c_str());
  errno = err;
  return ok;
}

std::string ParentDir(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Replaces `path` with `data` through a temporary file beside it, flushed and renamed, so that a
// crash leaves either the old file or the new one; errno tells why when false.
bool ReplaceDurably(const std::string& path, const std::string& data) {
  const std::string tmp = path + kTempSuffix;
  // The temporary name is the store's own: whatever a cut-short write left there goes.
  ::unlink(tmp.c_str());
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
  if (!WriteNewDurably(tmp, data, mode)) return false;
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    errno = err;
    return false;
  }
  // The rename itself must reach the disk for the write to survive a power cut.
  int dfd = ::open(ParentDir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// Keeps `path`, whose bytes are `bytes`, as its backup. A second name for the file (a hard link,
// renamed into place) costs no write: its bytes reached the disk when it was written. Where a
// file system has no links, they are written out again the same careful way.
void KeepBackup(const std::string& path, const std::string& bytes) {
  const std::string backup = path + kBackupSuffix;
  const std::string tmp = backup + kTempSuffix;
  ::unlink(tmp.c_str());
  if (::link(path.c_str(), tmp.c_str()) == 0) {
    if (std::rename(tmp.c_str(), backup.c_str()) == 0) return;
    ::unlink(tmp.c_str());
  }
  ReplaceDurably(backup, bytes);
}

std::string AsidePath(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".corrupt-" + stamp;
  std::string candidate = base;
  std::error_code ec;
  for (int i = 1; fs::exists(fs::symlink_status(candidate, ec)); ++i)
    candidate = base + "-" + std::to_string(i);
  return candidate;
}

// The store's lock, beside its file: held around every read-merge-write so that two processes
// never interleave theirs. Where no lock file can be made (a read-only directory) nothing can be
// written either, and reading goes on without it.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      held_ = true;
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (true) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        locked_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) {
        held_ = true;  // a file system without locks: as good as none
        return;
      }
      if (std::chrono::steady_clock::now() >= deadline) return;
      std::this_thread::sleep_for(kLockPoll);
    }
  }
  ~FileLock() {
    if (locked_) ::flock(fd_, LOCK_UN);
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  /// False when another process held the lock past the wait.
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  bool locked_ = false;
};

// What a JSON value is, for a log line.
const char* Kind(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

// Why `v` is no int (null when it is one, stored in `out`). JSON has one kind of number, so
// 3.0 is the whole number 3, while 1.5 is no int at all.
const char* ReadInt(const json& v, int& out) {
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax))
      return "is outside the int range";
    out = static_cast<int>(v.get<std::uint64_t>());
    return nullptr;
  }
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    if (n < kMin || n > kMax) return "is outside the int range";
    out = static_cast<int>(n);
    return nullptr;
  }
  double d = v.get<double>();
  if (d != std::trunc(d)) return "holds a fraction, not a whole number";
  if (!(d >= kMin && d <= kMax)) return "is outside the int range";
  out = static_cast<int>(d);
  return nullptr;
}

bool ReadFloat(const json& v, float& out) {
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// An entry read line by line, typed by how the format writes it: a string, a whole number
// (an int) or a number with a point or an exponent (a float).
bool ReadByForm(const json& v, SettingsStore::Value& out) {
  if (v.is_string()) {
    out = v.get<std::string>();
    return true;
  }
  if (v.is_number_integer()) {
    int n = 0;
    if (ReadInt(v, n)) return false;
    out = n;
    return true;
  }
  if (v.is_number_float()) {
    float f = 0.0f;
    if (!ReadFloat(v, f)) return false;
    out = f;
    return true;
  }
  return false;
}

bool IsSection(std::string_view name) {
  return name == "ints" || name == "floats" || name == "strings";
}

void TraceSet(std::string_view key, const SettingsStore::Value& v) {
  if (!Trace::IsOpen()) return;
  std::visit([key](const auto& x) { Trace::Emit("store", {{"key", key}, {"value", x}}); }, v);
}

const SettingsStore::Value* Find(const SettingsStore::Values& values, std::string_view key) {
  auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}

bool Same(const SettingsStore::Value* a, const SettingsStore::Value* b) {
  if (!a || !b) return a == b;
  return *a == *b;
}

// A number of `value`, when it holds one of type T.
template <class T>
std::optional<double> NumberOf(const SettingsStore::Value* value) {
  if (!value) return 0.0;
  if (const T* v = std::get_if<T>(value)) return static_cast<double>(*v);
  return std::nullopt;
}

// The merge of one key both writers changed since `base`; nothing when it is to be absent.
template <class T>
std::optional<SettingsStore::Value> AddChanges(const SettingsStore::Value* base,
                                               const SettingsStore::Value* theirs,
                                               const SettingsStore::Value* mine) {
  const auto b = NumberOf<T>(base);
  const auto t = NumberOf<T>(theirs);
  const auto m = NumberOf<T>(mine);
  if (!b || !t || !m) return std::nullopt;
  // A balance never goes below zero by the merge itself: two writers that each spent what was
  // there both keep what they bought, and the balance is empty.
  const double floor = std::min({0.0, *t, *m});
  double sum = std::max(floor, *t + (*m - *b));
  if constexpr (std::is_same_v<T, int>) {
    sum = std::min(sum, static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(sum);
  } else {
    sum = std::min(sum, static_cast<double>(std::numeric_limits<float>::max()));
    return static_cast<float>(sum);
  }
}

std::optional<SettingsStore::Value> Combine(SettingsStore::MergeKind kind,
                                            const SettingsStore::Value* base,
                                            const SettingsStore::Value* theirs,
                                            const SettingsStore::Value* mine) {
  using MergeKind = SettingsStore::MergeKind;
  auto value = [](const SettingsStore::Value* v) {
    return v ? std::optional<SettingsStore::Value>(*v) : std::nullopt;
  };
  switch (kind) {
    case MergeKind::kGrows: {
      if (!mine) return value(theirs);
      if (!theirs || theirs->index() != mine->index()) return value(mine);
      if (const int* t = std::get_if<int>(theirs)) return std::max(*t, std::get<int>(*mine));
      if (const float* t = std::get_if<float>(theirs)) return std::max(*t, std::get<float>(*mine));
      return value(mine);
    }
    case MergeKind::kAdds: {
      const SettingsStore::Value* typed = mine ? mine : theirs;
      if (typed && std::holds_alternative<int>(*typed)) {
        if (auto sum = AddChanges<int>(base, theirs, mine)) return sum;
      } else if (typed && std::holds_alternative<float>(*typed)) {
        if (auto sum = AddChanges<float>(base, theirs, mine)) return sum;
      }
      return value(mine);
    }
    case MergeKind::kLastWriter:
    case MergeKind::kOwn:
      break;
  }
  return value(mine);
}

}  // namespace

// The store file as it is on disk now, read for a load or a merge.
struct SettingsStore::Disk {
  enum class State { kAbsent, kGood, kDamaged, kRefused };
  State state = State::kAbsent;
  std::string target;  // the file itself (a link's target)
  std::string bytes;   // as read
  Values values;
  std::vector<Dropped> dropped;
  std::vector<std::size_t> lostLines;
  bool nothingRead = false;  // nothing of a store in it
  bool tooLarge = false;
  int fromBackup = 0;       // entries the damage lost that the backup had
  bool newlyFound = false;  // damage not told of before
  std::string why;          // why a refused file was not read
};

bool SettingsStore::Parse(std::string_view text, Values& out, std::vector<Dropped>* dropped) {
  json doc;
  if (!JsonText::Parse(text, doc) || !doc.is_object()) return false;
  auto version = doc.find("meander_settings");
  if (version == doc.end() || !version->is_number_integer()) return false;
  // A member the format does not have is a damaged name ("iuts" for "ints"): read as it stands,
  // the section under it would be lost, so the file is read line by line instead.
  for (const auto& [key, v] : doc.items()) {
    if (key != "meander_settings" && !IsSection(key)) return false;
  }
  // A section that is there but not an object is not this format at all, and reading past it
  // would drop the whole section on the next write without keeping it aside.
  const json* sections[3] = {};
  const char* const names[3] = {"ints", "floats", "strings"};
  for (int i = 0; i < 3; ++i) {
    auto it = doc.find(names[i]);
    if (it == doc.end()) continue;
    if (!it->is_object()) return false;
    sections[i] = &*it;
  }
  Values parsed;
  std::vector<Dropped> skipped;
  // One entry that cannot be read costs that entry only, never the player's other progress.
  auto drop = [&skipped](const char* section, const std::string& key, std::string reason) {
    skipped.push_back({section, key, std::move(reason)});
  };
  if (const json* ints = sections[0]) {
    for (const auto& [key, v] : ints->items()) {
      if (!v.is_number()) {
        drop("ints", key, std::string("holds ") + Kind(v) + ", not a whole number");
        continue;
      }
      int n = 0;
      if (const char* why = ReadInt(v, n)) {
        drop("ints", key, why);
        continue;
      }
      parsed[key] = n;
    }
  }
  if (const json* floats = sections[1]) {
    for (const auto& [key, v] : floats->items()) {
      if (!v.is_number()) {
        drop("floats", key, std::string("holds ") + Kind(v) + ", not a number");
        continue;
      }
      float f = 0.0f;
      if (!ReadFloat(v, f)) {
        drop("floats", key, "is outside the float range");
        continue;
      }
      parsed[key] = f;
    }
  }
  if (const json* strings = sections[2]) {
    for (const auto& [key, v] : strings->items()) {
      if (!v.is_string()) {
        drop("strings", key, std::string("holds ") + Kind(v) + ", not a string");
        continue;
      }
      parsed[key] = v.get<std::string>();
    }
  }
  out = std::move(parsed);
  if (dropped) *dropped = std::move(skipped);
  return true;
}

bool SettingsStore::ParseLines(std::string_view text, Values& out,
                               std::vector<std::size_t>* lostLines) {
  Values parsed;
  std::vector<std::size_t> lost;
  bool recognised = false;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  std::string candidate;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    std::size_t indent = 0;
    while (indent < line.size() && (line[indent] == ' ' || line[indent] == '\t'))
      ++indent;
    line.remove_prefix(indent);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    if (line.empty() || line == "{" || line == "}" || line == "},") continue;
    if (line.back() == ',') line.remove_suffix(1);
    // One entry a line, or the head of a section ("ints": {), or a few entries whose line ends
    // were lost; each read as the members of an object.
    json members;
    bool read = false;
    for (const char* close : {"}", "}}"}) {
      candidate.assign("{");
      candidate.append(line);
      candidate.append(close);
      if (JsonText::Parse(candidate, members) && members.is_object()) {
        read = true;
        break;
      }
    }
    if (!read) {
      lost.push_back(lineNo);
      continue;
    }
    bool lineLost = false;
    auto keep = [&](const std::string& key, const json& v) {
      Value value;
      if (ReadByForm(v, value)) {
        parsed.insert_or_assign(key, std::move(value));
        recognised = true;
      } else {
        lineLost = true;
      }
    };
    for (const auto& [key, v] : members.items()) {
      if (v.is_object()) {
        // A section's head, or a whole section on one line.
        recognised |= IsSection(key);
        for (const auto& [inner, w] : v.items())
          keep(inner, w);
      } else if (indent < 2) {
        // The format's own fields (the marker) stand at the top, entries inside a section.
        recognised |= key == "meander_settings";
      } else {
        keep(key, v);
      }
    }
    if (lineLost) lost.push_back(lineNo);
  }
  if (lostLines) *lostLines = std::move(lost);
  if (!recognised) return false;
  out = std::move(parsed);
  return true;
}

std::string SettingsStore::Serialize(const Values& values) {
  json ints = json::object();
  json floats = json::object();
  json strings = json::object();
  for (const auto& [key, v] : values) {
    if (const int* i = std::get_if<int>(&v)) {
      ints[key] = *i;
    } else if (const float* f = std::get_if<float>(&v)) {
      floats[key] = std::isfinite(*f) ? static_cast<double>(*f) : 0.0;
    } else {
      strings[key] = std::get<std::string>(v);
    }
  }
  json doc = {{"meander_settings", kFormatVersion},
              {"ints", std::move(ints)},
              {"floats", std::move(floats)},
              {"strings", std::move(strings)}};
  // Replace invalid UTF-8 rather than throw: a stored string must never lose the whole store.
  // One entry a line, so that a damaged line costs that entry only (ParseLines).
  return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

SettingsStore::Values SettingsStore::MergeValues(const Values& base, const Values& theirs,
                                                 const Values& mine, const Keys& changed,
                                                 MergeRule rule) {
  Values out = theirs;
  // Progress is never lowered by a merge, not even by a writer that alone changed it: a writer
  // that had not seen this one's last save (a tab that had not yet heard of it) would otherwise
  // take back what this one gained.
  for (const auto& [key, kept] : base) {
    if (changed.count(key) || !rule || rule(key) != MergeKind::kGrows) continue;
    auto it = out.find(key);
    if (it == out.end()) {
      out.emplace(key, kept);
    } else if (auto larger = Combine(MergeKind::kGrows, nullptr, &it->second, &kept)) {
      it->second = std::move(*larger);
    }
  }
  for (const std::string& key : changed) {
    const Value* b = Find(base, key);
    const Value* t = Find(theirs, key);
    const Value* m = Find(mine, key);
    std::optional<Value> merged;
    if (Same(t, b)) {
      // Only this writer changed it.
      if (m) merged = *m;
    } else {
      merged = Combine(rule ? rule(key) : MergeKind::kLastWriter, b, t, m);
    }
    if (merged) {
      out.insert_or_assign(key, std::move(*merged));
    } else {
      out.erase(key);
    }
  }
  return out;
}

bool SettingsStore::ReadDisk(Disk& disk, bool atOpen) {
  // Read, and written, where its links lead: a linked store stays a link.
  disk.target = RegularFile::FollowLinks(path_);
  std::string why;
  switch (RegularFile::Read(disk.target, kMaxFileBytes, disk.bytes, why)) {
    case RegularFile::Status::kMissing:
      disk.state = Disk::State::kAbsent;
      return true;
    case RegularFile::Status::kNotRegular:
      disk.state = Disk::State::kRefused;
      disk.why = "it " + why;
      return false;
    case RegularFile::Status::kFailed:
      disk.state = Disk::State::kRefused;
      disk.why = "cannot read it: " + why;
      return false;
    case RegularFile::Status::kTooLarge:
      disk.state = Disk::State::kDamaged;
      disk.tooLarge = true;
      disk.nothingRead = true;
      break;
    case RegularFile::Status::kRead:
      if (Parse(disk.bytes, disk.values, &disk.dropped)) {
        disk.state = disk.dropped.empty() ? Disk::State::kGood : Disk::State::kDamaged;
      } else {
        disk.state = Disk::State::kDamaged;
        if (!ParseLines(disk.bytes, disk.values, &disk.lostLines)) {
          disk.values.clear();
          disk.nothingRead = true;
        }
      }
      break;
  }
  if (disk.state != Disk::State::kDamaged) return true;
  // What the damage cost, the file before the last write still has (as it had it then).
  std::string bak;
  Values older;
  if (RegularFile::Read(disk.target + kBackupSuffix, kMaxFileBytes, bak, why) ==
          RegularFile::Status::kRead &&
      Parse(bak, older)) {
    for (auto& [key, value] : older) {
      if (disk.values.emplace(key, value).second) ++disk.fromBackup;
    }
  }
  // The log says what was lost, once, as it is found: a file that cannot be mended (a full disk)
  // is found again at every try, and said again only once it is damaged otherwise.
  const std::size_t damage = std::hash<std::string>{}(disk.bytes) ^ (disk.tooLarge ? 1u : 0u);
  if (damage == damageLogged_) return true;
  damageLogged_ = damage;
  disk.newlyFound = true;
  for (const Dropped& d : disk.dropped) {
    Log::Error("settings store " + path_ + ": dropped \"" + d.key + "\" in \"" + d.section +
               "\", which " + d.reason);
  }
  std::string from = disk.fromBackup > 0 ? "; " + std::to_string(disk.fromBackup) + " taken from " +
                                               kFileName + kBackupSuffix
                                         : std::string();
  if (disk.nothingRead) {
    Log::Error(
        "settings store " + path_ + " could not be read" +
        (disk.tooLarge ? " (too large to be a store)" : "") + "; " +
        (disk.fromBackup > 0
             ? "started from its backup (" + std::to_string(disk.fromBackup) + " entries)"
             : std::string(atOpen ? "started from defaults" : "kept the progress of this run")));
  } else if (!disk.lostLines.empty()) {
    std::string lines;
    for (std::size_t i = 0; i < disk.lostLines.size() && i < 8; ++i)
      lines += (i ? ", " : "") + std::to_string(disk.lostLines[i]);
    if (disk.lostLines.size() > 8)
      lines += " and " + std::to_string(disk.lostLines.size() - 8) + " more";
    Log::Error("settings store " + path_ + " is damaged: read it line by line, line" +
               (disk.lostLines.size() == 1 ? " " : "s ") + lines + " could not be read" + from);
  } else if (disk.fromBackup > 0) {
    Log::Info("settings store: " + from.substr(2));
  }
  return true;
}

bool SettingsStore::KeepDamaged(Disk& disk) {
  const std::string aside = AsidePath(disk.target);
  if (disk.tooLarge) {
    // Never read whole, so it moves aside as it is.
    if (std::rename(disk.target.c_str(), aside.c_str()) == 0) {
      Log::Info("settings store: kept the file as it was in " + aside);
      return true;
    }
  } else if (WriteNewDurably(aside, disk.bytes, 0644)) {
    Log::Info("settings store: kept the file as it was in " + aside +
              "; what could be read is saved anew");
    return true;
  }
  if (disk.newlyFound) {
    Log::Error("settings store: cannot keep a copy of " + path_ + " as " + aside + " (" +
               std::strerror(errno) + "); left the file as it is");
  }
  return false;
}

bool SettingsStore::Open(const std::string& dir) {
  ResetState();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    Log::Error("settings store: cannot use directory " + dir + "; progress is kept in memory only");
    canSave_ = false;
    return false;
  }
  dir_ = dir;
  path_ = (fs::path(dir) / kFileName).string();

  Disk disk;
  {
    const std::string target = RegularFile::FollowLinks(path_);
    FileLock lock(target + kLockSuffix);
    if (lock.held()) {
      // Left over from a write that was cut short.
      ::unlink((target + kTempSuffix).c_str());
      ::unlink((target + kBackupSuffix + kTempSuffix).c_str());
    }
    ReadDisk(disk, true);
    switch (disk.state) {
      case Disk::State::kAbsent:
        break;
      case Disk::State::kGood:
        values_ = std::move(disk.values);
        break;
      case Disk::State::kRefused:
        NoteSaveOutcome(false, disk.why);
        break;
      case Disk::State::kDamaged:
        values_ = std::move(disk.values);
        // Rewritten at once rather than on the next write: left as it is, every start would log
        // the same damage again and keep yet another copy.
        if (KeepDamaged(disk) && !ReplaceDurably(disk.target, Serialize(values_))) {
          NoteSaveOutcome(false, std::strerror(errno));
        }
        break;
    }
    base_ = values_;
  }
  // A disk that cannot take a write is told at once, not at the first progress it loses.
  if (canSave_ && ::access(ParentDir(disk.target).c_str(), W_OK) != 0) {
    NoteSaveOutcome(false, std::strerror(errno));
  }
  return true;
}

void SettingsStore::ResetState() {
  values_.clear();
  base_.clear();
  changed_.clear();
  path_.clear();
  dir_.clear();
  canSave_ = true;
  nextRetry_ = 0.0;
  damageLogged_ = 0;
}

void SettingsStore::OpenInMemory() {
  ResetState();
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  Set(key, value);
}
void SettingsStore::SetFloat(std::string_view key, float value) {
  Set(key, value);
}
void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

bool SettingsStore::HasKey(std::string_view key) {
  return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  changed_.insert(it->first);
  values_.erase(it);
  Persist();
}

void SettingsStore::DeleteAll() {
  for (const auto& [key, value] : values_)
    changed_.insert(key);
  for (const auto& [key, value] : base_)
    changed_.insert(key);
  values_.clear();
  Persist();
}

void SettingsStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), value).first;
  } else {
    it->second = value;
  }
  changed_.insert(it->first);
  TraceSet(key, value);
  Persist();
}

std::vector<std::string> SettingsStore::Adopt(const Values& file) {
  std::vector<std::string> changed;
  auto own = [](std::string_view key) { return rule_ && rule_(key) == MergeKind::kOwn; };
  for (auto it = values_.begin(); it != values_.end();) {
    if (file.find(it->first) == file.end() && !own(it->first)) {
      changed.push_back(it->first);
      it = values_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [key, value] : file) {
    auto [it, inserted] = values_.emplace(key, value);
    if (inserted) {
      changed.push_back(key);
    } else if (it->second != value && !own(key)) {
      it->second = value;
      changed.push_back(key);
    }
  }
  return changed;
}

bool SettingsStore::Persist() {
  if (path_.empty()) {
    changed_.clear();
    return true;
  }
  Disk disk;
  disk.target = RegularFile::FollowLinks(path_);
  FileLock lock(disk.target + kLockSuffix);
  if (!lock.held()) {
    NoteSaveOutcome(false, "another process held the store's lock");
    return false;
  }
  if (!ReadDisk(disk, false)) {
    NoteSaveOutcome(false, disk.why);
    return false;
  }
  Values theirs = std::move(disk.values);
  if (disk.state != Disk::State::kGood) {
    // What a damaged or vanished file no longer holds was not deleted by anyone: this process's
    // last view of it stands in for it.
    for (const auto& [key, value] : base_)
      theirs.emplace(key, value);
  }
  if (disk.state == Disk::State::kDamaged && !KeepDamaged(disk)) {
    NoteSaveOutcome(false, "cannot keep the damaged file aside");
    return false;
  }
  Values file = MergeValues(base_, theirs, values_, changed_, rule_);
  // The file as it was goes to the backup first, when it read whole: the last good file.
  if (disk.state == Disk::State::kGood) KeepBackup(disk.target, disk.bytes);
  if (!ReplaceDurably(disk.target, Serialize(file))) {
    NoteSaveOutcome(false, std::strerror(errno));
    return false;
  }
  Adopt(file);
  base_ = std::move(file);
  changed_.clear();
  Host::DataSaved();
  NoteSaveOutcome(true);
  return true;
}

std::vector<std::string> SettingsStore::Reload() {
  if (path_.empty()) return {};
  const Values before = values_;
  bool rewrite = !changed_.empty();
  {
    Disk disk;
    disk.target = RegularFile::FollowLinks(path_);
    FileLock lock(disk.target + kLockSuffix);
    if (!lock.held()) return {};
    if (!ReadDisk(disk, false)) return {};
    if (disk.state == Disk::State::kGood) {
      Adopt(MergeValues(base_, disk.values, values_, changed_, rule_));
      base_ = std::move(disk.values);
    }
    // A damaged file is mended (and kept aside) by the write below, under its own lock.
    rewrite |= disk.state == Disk::State::kDamaged;
  }
  if (rewrite) Persist();
  std::vector<std::string> changed;
  for (const auto& [key, value] : values_) {
    if (!Same(Find(before, key), &value)) changed.push_back(key);
  }
  for (const auto& [key, value] : before) {
    if (!Find(values_, key)) changed.push_back(key);
  }
  return changed;
}

void SettingsStore::RetryIfDue() {
  if (canSave_ || path_.empty()) return;
  if (Now() < nextRetry_) return;
  Persist();
}

void SettingsStore::RetryNow() {
  if (!canSave_ && !path_.empty()) Persist();
}

void SettingsStore::NoteSaveOutcome(bool saved, std::string_view why) {
  const std::string where = path_.empty() ? std::string() : " to " + path_;
  if (saved) {
    if (canSave_) return;
    canSave_ = true;
    Log::Info("settings store: progress is saved again" + where);
    return;
  }
  nextRetry_ = Now() + kRetrySeconds;
  if (!canSave_) return;
  canSave_ = false;
  Log::Error("settings store: progress cannot be saved" + where + " (" + std::string(why) +
             "); it is kept while the game runs and saved once that works again");
}

}  // namespace meander
