#pragma once
// The trace: one JSON object per line for every notable event of a run (scene loads, time scale
// changes, store writes, log lines, spawns, ...), each with the frame number and the real
// seconds. Opened by the command line (`--trace FILE`); when closed, emitting is a cheap no-op.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Math.h"

namespace meander {

/// A value of a trace field: number, text, flag or a position.
struct TraceValue {
  std::variant<double, std::int64_t, bool, std::string, Vec3> v;
  TraceValue(double d) : v(d) {}                         // NOLINT(google-explicit-constructor)
  TraceValue(float f) : v(double(f)) {}                  // NOLINT(google-explicit-constructor)
  TraceValue(int i) : v(std::int64_t(i)) {}              // NOLINT(google-explicit-constructor)
  TraceValue(std::int64_t i) : v(i) {}                   // NOLINT(google-explicit-constructor)
  TraceValue(bool b) : v(b) {}                           // NOLINT(google-explicit-constructor)
  TraceValue(std::string s) : v(std::move(s)) {}         // NOLINT(google-explicit-constructor)
  TraceValue(std::string_view s) : v(std::string(s)) {}  // NOLINT(google-explicit-constructor)
  TraceValue(const char* s) : v(std::string(s)) {}       // NOLINT(google-explicit-constructor)
  TraceValue(Vec3 p) : v(p) {}                           // NOLINT(google-explicit-constructor)
};

struct TraceField {
  std::string_view key;
  TraceValue value;
};

class Trace {
 public:
  /// Where the game is a page, this path sends the lines to the page (one call per line)
  /// instead of a file; elsewhere it is a file name like any other.
  static constexpr const char* kPageSink = "js";

  /// Opens (truncates) the trace file; false, with a log line, when it cannot be written.
  static bool Open(const std::string& path);
  static void Close();
  static bool IsOpen() { return open_; }
  /// Writes one line: {"frame":…, "real":…, "event": event, fields…}.
  static void Emit(std::string_view event, std::initializer_list<TraceField> fields = {});
  static void Flush();

 private:
  static inline bool open_ = false;
};

}  // namespace meander
