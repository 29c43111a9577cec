#pragma once
// Scripted input for headless runs: a file of JSON lines, one event each, applied at the start
// of the frame it names (frames count from 1).
//
//   {"frame": 30, "joystick": [0.6, 0]}    the on-screen joystick holds this value from now on
//   {"frame": 40, "key": "escape"}         a key pressed and released within the frame
//   {"frame": 41, "key": "left", "down": true}   a key held from this frame ...
//   {"frame": 80, "key": "left", "down": false}  ... until this one
//   {"frame": 90, "tap": "btnRetry"}       a tap on the active screen element of that name
//   {"frame": 95, "text": "MNDR"}          text typed into the focused text field
//   {"frame": 96, "key": "backspace"}      one press of Backspace in the focused text field
//
// Blank lines and lines starting with '#' are skipped. A malformed line is reported with its line
// number and the whole script is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace meander {

struct InputEvent {
  enum class Kind : std::uint8_t { Joystick, KeyTap, KeyDown, KeyUp, Tap, Text, Backspace };
  std::int64_t frame = 0;
  Kind kind = Kind::Joystick;
  Vec2 joystick{0.0f};
  Key key = Key::Escape;
  std::string target;  // element name of a tap, or the typed text
};

class InputScript {
 public:
  /// Parses the script; on failure returns nothing and sets `error` to one line naming the
  /// problem and its line number.
  static std::optional<InputScript> Parse(std::string_view text, std::string& error);
  /// Reads and parses a script file.
  static std::optional<InputScript> Load(const std::string& path, std::string& error);

  /// Applies the events of `frame` to `input` (events are sorted by frame, file order kept).
  void Apply(std::int64_t frame, Input& input);
  const std::vector<InputEvent>& events() const { return events_; }

 private:
  std::vector<InputEvent> events_;
  std::size_t next_ = 0;
};

}  // namespace meander
