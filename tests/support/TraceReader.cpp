/*
 * Turns a line-per-event JSON trace into values that tests can search. ReadTrace does the parsing,
 * ReadTraceEvents adds the two common fields in typed form, and FindEvent scans a list already
 * read.
 */
#include "support/TraceReader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace meander::test {

std::vector<nlohmann::json> ReadTrace(const std::string& path, TraceEnd end) {
  std::vector<nlohmann::json> events;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, a bad line gives a discarded value instead of throwing.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) {
      events.push_back(std::move(j));
    } else if (end == TraceEnd::Closed) {
      ADD_FAILURE() << path << " has a line that is not JSON: " << line;
    }
  }
  return events;
}

std::vector<TraceEvent> ReadTraceEvents(const std::string& path) {
  std::vector<TraceEvent> events;
  // Braced initialisers run left to right, so both fields are read before j is moved.
  for (nlohmann::json& j : ReadTrace(path))
    events.push_back({j.value("frame", 0L), j.value("real", 0.0), std::move(j)});
  return events;
}

const nlohmann::json* FindEvent(const std::vector<nlohmann::json>& trace, const std::string& event,
                                const std::string& field, const std::string& value) {
  for (const auto& j : trace) {
    if (j.value("event", "") == event && j.value(field, "") == value) return &j;
  }
  return nullptr;
}

}  // namespace meander::test
