/*
 * Turns a text of JSON lines into a list of input events sorted by frame and feeds them into Input
 * as frames go by. Load reads the file under a size limit and hands its text to Parse, which
 * checks each line and gives up at the first bad one, dropping the events gathered so far. Apply
 * then walks the sorted list with a cursor kept in the script, so a script plays once, and its
 * frames must be passed in ascending order.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/resources/JsonText.h"
#include "platform/resources/RegularFile.h"

namespace meander {

using nlohmann::json;

namespace {

// Scripts are small; anything bigger is not a script.
constexpr std::size_t kMaxScriptBytes = 16u << 20u;

bool ReadFrame(const json& j, std::int64_t& frame) {
  auto it = j.find("frame");
  // A number written as 30.0 is a float to the JSON library and is refused; only 30 counts as an
  // integer.
  if (it == j.end() || !it->is_number_integer()) return false;
  frame = it->get<std::int64_t>();
  return frame >= 0;
}

bool IsBackspace(const std::string& name) {
  std::string lower;
  for (char c : name)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower == "backspace";
}

// Clamping before the cast keeps a large double from overflowing the float. NaN would pass through
// clamp, so the caller rejects non-finite values first.
float Clamp1(double v) {
  return static_cast<float>(std::clamp(v, -1.0, 1.0));
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
  InputScript script;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  // pos may equal the size: an empty text, or one ending in a newline, gets one last pass with an
  // empty line, which the check below ends.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
    if (line.empty() || line.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    // Returns nullopt so that a caller can set the message and leave Parse in one statement.
    auto fail = [&](const std::string& why) {
      error = "input script line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    };
    json j;
    if (!JsonText::Parse(line, j) || !j.is_object()) return fail("not a JSON object");
    InputEvent e;
    if (!ReadFrame(j, e.frame)) return fail("needs a \"frame\" of 0 or more");
    // The first match in this chain decides the event: a line with both "joystick" and "key"
    // becomes a joystick event and its "key" is ignored.
    if (auto js = j.find("joystick"); js != j.end()) {
      if (!js->is_array() || js->size() != 2 || !(*js)[0].is_number() || !(*js)[1].is_number()) {
        return fail("\"joystick\" must be [horizontal, vertical]");
      }
      double h = (*js)[0].get<double>();
      double v = (*js)[1].get<double>();
      if (!std::isfinite(h) || !std::isfinite(v)) return fail("joystick values must be finite");
      e.kind = InputEvent::Kind::Joystick;
      e.joystick = Vec2(Clamp1(h), Clamp1(v));
    } else if (auto k = j.find("key");
               k != j.end() && k->is_string() && IsBackspace(k->get<std::string>())) {
      // Backspace edits text; it is pressed, never held.
      if (j.contains("down")) return fail("\"backspace\" is pressed, not held: no \"down\"");
      e.kind = InputEvent::Kind::Backspace;
    } else if (k != j.end()) {
      if (!k->is_string() || !KeyFromName(k->get<std::string>(), e.key)) {
        return fail("unknown key");
      }
      e.kind = InputEvent::Kind::KeyTap;
      if (auto d = j.find("down"); d != j.end()) {
        if (!d->is_boolean()) return fail("\"down\" must be true or false");
        e.kind = d->get<bool>() ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      }
    } else if (auto t = j.find("tap"); t != j.end()) {
      if (!t->is_string() || t->get<std::string>().empty()) {
        return fail("\"tap\" must name a screen element");
      }
      e.kind = InputEvent::Kind::Tap;
      e.target = t->get<std::string>();
    } else if (auto x = j.find("text"); x != j.end()) {
      // Unlike a tap's name, the text may be empty.
      if (!x->is_string()) return fail("\"text\" must be a string");
      e.kind = InputEvent::Kind::Text;
      e.target = x->get<std::string>();
    } else {
      return fail("needs one of \"joystick\", \"key\", \"tap\" or \"text\"");
    }
    script.events_.push_back(std::move(e));
    if (end == text.size()) break;
  }
  // Apply stops at the first later frame, so order matters. Stability keeps file order within a
  // frame: frames 40, 30, 40 become 30, first 40, second 40.
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  std::string text;
  std::string why;
  // Only a plain file, and never more of it than a script can be: a FIFO would hold the start
  // for ever, /dev/zero would be read for gigabytes.
  switch (RegularFile::Read(path, kMaxScriptBytes, text, why)) {
    case RegularFile::Status::kRead:
      return Parse(text, error);
    case RegularFile::Status::kTooLarge:
      error = "input script " + path + " is too large (over " +
              std::to_string(kMaxScriptBytes >> 20u) + " MiB)";
      return std::nullopt;
    case RegularFile::Status::kNotRegular:
      error = "input script " + path + " " + why;
      return std::nullopt;
    // Both leave the switch for the shared message below, which adds the reader's reason.
    case RegularFile::Status::kMissing:
    case RegularFile::Status::kFailed:
      break;
  }
  error = "cannot read input script " + path + ": " + why;
  return std::nullopt;
}

void InputScript::Apply(std::int64_t frame, Input& input) {
  // Using <= catches up on skipped frames: with events at 30, 40 and 41, a first call for frame 40
  // delivers 30 and 40 and leaves 41 waiting.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const InputEvent& e = events_[next_++];
    switch (e.kind) {
      case InputEvent::Kind::Joystick:
        input.SetScriptedJoystick(e.joystick);
        break;
      case InputEvent::Kind::KeyTap:
        input.TapKey(e.key);
        break;
      case InputEvent::Kind::KeyDown:
        input.SetKeyHeld(e.key, true);
        break;
      case InputEvent::Kind::KeyUp:
        input.SetKeyHeld(e.key, false);
        break;
      case InputEvent::Kind::Tap:
        input.RequestTap(e.target);
        break;
      case InputEvent::Kind::Text:
        input.AddTypedText(e.target);
        break;
      case InputEvent::Kind::Backspace:
        input.AddBackspace();
        break;
    }
  }
}

}  // namespace meander
