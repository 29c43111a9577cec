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

  /// How many lines of one kind of Repeated are written before the rest are only counted.
  static constexpr int kShownRepeats = 5;
  /// A line that may come over and over (a script's taps that find nothing to tap): the first
  /// kShownRepeats lines of each `kind` are written as any other, the rest are counted and
  /// SummariseRepeats says how many there were. A sink still receives every line.
  static void Repeated(LogLevel level, std::string_view kind, std::string_view text);
  /// For each kind of Repeated with lines left out, one line saying how many; the counts start
  /// again. Called at the end of a run.
  static void SummariseRepeats();

  /// Lines below `level` are not written to stderr (they still reach the trace and the sink).
  static void SetStderrLevel(LogLevel level) { stderrLevel_ = level; }
  /// An extra receiver of every line (tests capture lines with it); empty to remove.
  static void SetSink(std::function<void(LogLevel, std::string_view)> sink);
  static const char* LevelName(LogLevel level);

 private:
  static void WriteLocked(LogLevel level, std::string_view text, bool shown);

  static inline LogLevel stderrLevel_ = LogLevel::Info;
};

}  // namespace meander
