#pragma once
// Reads back the trace the game writes with --trace FILE: one JSON object a line, each with its
// "frame", its "real" seconds and its "event" name besides the event's own fields.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace meander::test {

/// How a trace file may end.
enum class TraceEnd {
  /// The run closed its trace: every line is an event, and one that is not JSON fails the test.
  Closed,
  /// The run may have been killed mid-write: a line that is not JSON is left out.
  MayBeCut,
};

/// The events of a trace file, in order.
std::vector<nlohmann::json> ReadTrace(const std::string& path, TraceEnd end = TraceEnd::MayBeCut);

/// An event with the two fields every line has read out.
struct TraceEvent {
  long frame = 0;
  double real = 0.0;
  nlohmann::json json;
};

/// The events of a trace file that may have been cut, in order.
std::vector<TraceEvent> ReadTraceEvents(const std::string& path);

/// The first event named `event` whose text field `field` is `value`; null when there is none.
const nlohmann::json* FindEvent(const std::vector<nlohmann::json>& trace, const std::string& event,
                                const std::string& field, const std::string& value);

}  // namespace meander::test
