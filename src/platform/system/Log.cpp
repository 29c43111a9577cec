/*
 * Sends log lines to stderr, the trace when open, and an optional sink. The public writers take
 * one lock and pass through WriteLocked, which relies on it being held. Repeated lines are counted
 * by kind until SummariseRepeats reports and resets them.
 */
#include "platform/system/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/system/Trace.h"

namespace meander {

namespace {
// The log is also written from SDK worker threads; one lock keeps lines whole.
std::mutex g_logMutex;
// Called with g_logMutex held, so a sink must not log or replace itself: the mutex is not
// recursive.
std::function<void(LogLevel, std::string_view)> g_sink;
// Lines of each kind of Log::Repeated so far.
struct Repeats {
  LogLevel level;
  int count;
};
std::map<std::string, Repeats, std::less<>> g_repeats;
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::SetSink(std::function<void(LogLevel, std::string_view)> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_sink = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  WriteLocked(level, text, true);
}

void Log::Repeated(LogLevel level, std::string_view kind, std::string_view text) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  auto it = g_repeats.find(kind);
  // The kind's first line fixes the level its summary will use.
  if (it == g_repeats.end()) it = g_repeats.emplace(std::string(kind), Repeats{level, 0}).first;
  const int seen = ++it->second.count;
  // True for one line per kind between summaries, so the notice appears once, just before the
  // first hidden line.
  if (seen == kShownRepeats + 1) {
    WriteLocked(level, "further " + std::string(kind) + " are counted, not shown", true);
  }
  WriteLocked(level, text, seen <= kShownRepeats);
}

void Log::SummariseRepeats() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  for (const auto& [kind, repeats] : g_repeats) {
    if (repeats.count <= kShownRepeats) continue;
    WriteLocked(repeats.level,
                std::to_string(repeats.count) + " " + kind + " in all, " +
                    std::to_string(repeats.count - kShownRepeats) + " of them not shown",
                true);
  }
  // Counts start over, so each kind is shown again up to the limit.
  g_repeats.clear();
}

void Log::WriteLocked(LogLevel level, std::string_view text, bool shown) {
  // Hidden repeats still reach the sink, but neither stderr nor the trace.
  if (!shown) {
    if (g_sink) g_sink(level, text);
    return;
  }
  // This threshold holds back stderr only; the trace and the sink get lower levels too.
  if (level >= stderrLevel_) {
    std::string line = "meander: ";
    line += LevelName(level);
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  if (Trace::IsOpen()) Trace::Emit("log", {{"level", LevelName(level)}, {"text", text}});
  if (g_sink) g_sink(level, text);
}

}  // namespace meander
