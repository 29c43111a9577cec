#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/resources/JsonText.h"
#include "platform/system/Host.h"
#include "platform/system/Log.h"
#include "platform/system/Trace.h"

namespace meander {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A store file beyond this size is not one this game wrote.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20u;
constexpr int kFormatVersion = 1;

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

bool ReadFile(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[8192];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > kMaxFileBytes) break;
  }
  ::close(fd);
  return true;
}

// Writes `data` to `path` and flushes it to disk; errno tells why when false, and no partial
// file is left. `flags` adds O_TRUNC (replace) or O_EXCL (never overwrite).
bool WriteDurably(const std::string& path, const std::string& data, int flags) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  int err = errno;
  ::close(fd);
  if (!ok) ::unlink(path.c_str());
  errno = err;
  return ok;
}

std::string AsidePath(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".corrupt-" + stamp;
  std::string candidate = base;
  for (int i = 1; fs::exists(candidate); ++i)
    candidate = base + "-" + std::to_string(i);
  return candidate;
}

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

void TraceSet(std::string_view key, const SettingsStore::Value& v) {
  if (!Trace::IsOpen()) return;
  std::visit([key](const auto& x) { Trace::Emit("store", {{"key", key}, {"value", x}}); }, v);
}

}  // namespace

bool SettingsStore::Parse(std::string_view text, Values& out, std::vector<Dropped>* dropped) {
  json doc;
  if (!JsonText::Parse(text, doc) || !doc.is_object()) return false;
  auto version = doc.find("meander_settings");
  if (version == doc.end() || !version->is_number_integer()) return false;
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
      double d = v.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        drop("floats", key, "is outside the float range");
        continue;
      }
      parsed[key] = static_cast<float>(d);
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
  return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

bool SettingsStore::Open(const std::string& dir) {
  values_.clear();
  path_.clear();
  dir_.clear();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    Log::Error("settings store: cannot use directory " + dir + "; progress is kept in memory only");
    return false;
  }
  dir_ = dir;
  path_ = (fs::path(dir) / kFileName).string();
  fs::remove(path_ + ".tmp", ec);  // left over from a write that was cut short

  if (!fs::exists(path_, ec)) return true;
  std::string text;
  bool readable = ReadFile(path_, text);
  Values loaded;
  std::vector<Dropped> dropped;
  if (readable && text.size() <= kMaxFileBytes && Parse(text, loaded, &dropped)) {
    values_ = std::move(loaded);
    if (!dropped.empty()) KeepReadableEntries(text, dropped);
    return true;
  }
  std::string aside = AsidePath(path_);
  if (std::rename(path_.c_str(), aside.c_str()) == 0) {
    Log::Error("settings store " + path_ + " could not be read; kept it as " + aside +
               " and started from defaults");
  } else {
    Log::Error("settings store " + path_ + " could not be read nor moved aside (" +
               std::strerror(errno) + "); started from defaults");
  }
  return true;
}

void SettingsStore::KeepReadableEntries(const std::string& original,
                                        const std::vector<Dropped>& dropped) {
  for (const Dropped& d : dropped) {
    Log::Error("settings store " + path_ + ": dropped \"" + d.key + "\" in \"" + d.section +
               "\", which " + d.reason);
  }
  // The original bytes go aside as a copy first, so the rewrite below loses nothing. The file is
  // rewritten at once rather than on the next write: left as it is, every start would log the
  // same entries again and keep yet another copy.
  std::string aside = AsidePath(path_);
  if (!WriteDurably(aside, original, O_EXCL)) {
    Log::Error("settings store: cannot keep a copy of " + path_ + " as " + aside + " (" +
               std::strerror(errno) + "); left the file as it is");
    return;
  }
  Log::Info("settings store: kept the file as it was in " + aside +
            "; the readable entries loaded and are saved anew");
  Persist();
}

void SettingsStore::OpenInMemory() {
  values_.clear();
  path_.clear();
  dir_.clear();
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
  values_.erase(it);
  Persist();
}

void SettingsStore::DeleteAll() {
  values_.clear();
  Persist();
}

void SettingsStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  TraceSet(key, value);
  Persist();
}

void SettingsStore::Persist() {
  if (path_.empty()) return;
  std::string tmp = path_ + ".tmp";
  if (!WriteDurably(tmp, Serialize(values_), O_TRUNC)) {
    Log::Error("settings store: cannot write " + tmp + ": " + std::strerror(errno));
    return;
  }
  if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
    Log::Error("settings store: cannot save " + path_ + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return;
  }
  // The rename itself must reach the disk for the write to survive a power cut.
  int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  Host::DataSaved();
}

}  // namespace meander
