#pragma once
// The development log: information, warning and error lines on stderr, copied to the trace as
// `log` events when a trace is open. Failures are reported here, never to the player.

#include <functional>
#include <string_view>

namespace meander {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  /// Lines below `level` are not written to stderr (they still reach the trace and the sink).
  static void SetStderrLevel(LogLevel level) { stderrLevel_ = level; }
  /// An extra receiver of every line (tests capture lines with it); empty to remove.
  static void SetSink(std::function<void(LogLevel, std::string_view)> sink);
  static const char* LevelName(LogLevel level);

 private:
  static inline LogLevel stderrLevel_ = LogLevel::Info;
};

}  // namespace meander
