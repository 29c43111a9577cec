/*
 * Passes each line to stderr, the trace and the sink in that order, all under one lock. The level
 * threshold affects stderr alone.
 */
#include "platform/system/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/system/Trace.h"

namespace meander {

namespace {
// The log is also written from SDK worker threads; one lock keeps lines whole.
std::mutex g_logMutex;
std::function<void(LogLevel, std::string_view)> g_sink;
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
  // Reached only by a value outside the enum.
  return "info";
}

void Log::SetSink(std::function<void(LogLevel, std::string_view)> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_sink = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (level >= stderrLevel_) {
    std::string line = "meander: ";
    line += LevelName(level);
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  if (Trace::IsOpen()) Trace::Emit("log", {{"level", LevelName(level)}, {"text", text}});
  // The sink runs with the lock held, and the mutex is not recursive: a sink must not log or call
  // SetSink.
  if (g_sink) g_sink(level, text);
}

}  // namespace meander
