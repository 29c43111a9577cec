/*
 * Buffers input reported at any time and turns it into one consistent state per frame. Setters
 * write pending fields, and BeginFrame moves those into the fields the getters read, so a report
 * made during a frame shows up at the next BeginFrame. Scroll, pointer motion, taps and typed text
 * are used up by that step, while held keys, touches and the gamepad stick last until they are
 * reported differently.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace meander {

namespace {
struct KeyName {
  const char* name;
  Key key;
};
// Names are lower case because KeyFromName lowers its argument before comparing; an upper-case
// entry here would never match.
constexpr KeyName kKeyNames[] = {
    {"escape", Key::Escape}, {"space", Key::Space}, {"return", Key::Return}, {"enter", Key::Return},
    {"left", Key::Left},     {"right", Key::Right}, {"up", Key::Up},         {"down", Key::Down},
    {"a", Key::A},           {"d", Key::D},         {"w", Key::W},           {"s", Key::S},
    {"e", Key::E},           {"h", Key::H},         {"p", Key::P},           {"f1", Key::F1},
};
}  // namespace

bool KeyFromName(std::string_view name, Key& out) {
  std::string lower;
  for (char c : name)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const KeyName& k : kKeyNames) {
    if (lower == k.name) {
      out = k.key;
      return true;
    }
  }
  return false;
}

float Input::GetAxis(std::string_view name) const {
  if (name == "Horizontal") return horizontal_;
  if (name == "Vertical") return vertical_;
  if (name == "Mouse X") return pointer_.x;
  if (name == "Mouse Y") return pointer_.y;
  if (name == "Mouse ScrollWheel") return scroll_;
  return 0.0f;
}

// Bytes of multi-byte UTF-8 characters are 0x80 or more and pass. Dropping control bytes means a
// '\b' in the buffer can come only from AddBackspace.
void Input::AddTypedText(std::string_view utf8) {
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20u && u != 0x7Fu) pendingTyped_.push_back(c);
  }
}

// Clears just the pending side, so the next BeginFrame still sees the old state and reports the
// key-up edges and ended touches.
void Input::ReleaseAll() {
  pendingHeld_.fill(false);
  pendingTouches_.clear();
  pendingGamepad_ = Vec2(0.0f);
}

float Input::Ease(float current, float target, float dt) {
  if (target != 0.0f) {
    // Reversing snaps through zero, as players expect of a keyboard axis.
    if (current != 0.0f && (current > 0.0f) != (target > 0.0f)) current = 0.0f;
    float step = kAxisSensitivity * dt;
    if (std::abs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
  }
  float step = kAxisGravity * dt;
  if (std::abs(current) <= step) return 0.0f;
  return current - (current > 0.0f ? step : -step);
}

void Input::BeginFrame(float realDt) {
  for (std::size_t i = 0; i < kKeys; ++i) {
    bool wasHeld = held_[i];
    // A tap holds the key for exactly this frame.
    bool nowHeld = pendingHeld_[i] || pendingTap_[i];
    // Edges compare with the previous frame, so a tap gives down now and up next frame, while a
    // tap on a key already held gives no edge.
    down_[i] = nowHeld && !wasHeld;
    up_[i] = !nowHeld && wasHeld;
    held_[i] = nowHeld;
    pendingTap_[i] = false;
  }
  // Opposite keys cancel to 0, and the axis then eases back to rest.
  auto axisTarget = [this](Key neg1, Key neg2, Key pos1, Key pos2) {
    float t = 0.0f;
    if (held_[Index(pos1)] || held_[Index(pos2)]) t += 1.0f;
    if (held_[Index(neg1)] || held_[Index(neg2)]) t -= 1.0f;
    return t;
  };
  horizontal_ = Ease(horizontal_, axisTarget(Key::Left, Key::A, Key::Right, Key::D), realDt);
  vertical_ = Ease(vertical_, axisTarget(Key::Down, Key::S, Key::Up, Key::W), realDt);
  tapNames_.clear();
  tapNames_.swap(pendingTapNames_);
  typed_.clear();
  typed_.swap(pendingTyped_);  // both keep their capacity: no allocation once typing began
  textEntryWanted_ = false;
  scroll_ = pendingScroll_;
  pendingScroll_ = 0.0f;
  pointer_ = pendingPointer_;
  pendingPointer_ = Vec2(0.0f);
  gamepad_ = pendingGamepad_;

  // Touches: carry over, mark phases, drop ended ones from the previous frame.
  std::vector<Touch>& next = scratch_;
  // Copied rather than swapped, so a finger stays down without being reported again each frame.
  next.assign(pendingTouches_.begin(), pendingTouches_.end());
  // A reported end is delivered once; the finger is gone afterwards.
  std::erase_if(pendingTouches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : next) {
    auto prev = std::find_if(touches_.begin(), touches_.end(),
                             [&t](const Touch& p) { return p.fingerId == t.fingerId; });
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    // A finger id reused after its end counts as a new touch and has no movement yet.
    if (prev == touches_.end() || prev->phase == TouchPhase::Ended ||
        prev->phase == TouchPhase::Canceled) {
      t.phase = TouchPhase::Began;
      t.deltaPosition = Vec2(0.0f);
    } else {
      t.deltaPosition = t.position - prev->position;
      t.phase = (t.deltaPosition.x != 0.0f || t.deltaPosition.y != 0.0f) ? TouchPhase::Moved
                                                                         : TouchPhase::Stationary;
    }
  }
  // Fingers that were down and are no longer reported end this frame.
  for (const Touch& p : touches_) {
    if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled) continue;
    bool still = std::any_of(next.begin(), next.end(), [&p](const Touch& t) {
      return t.fingerId == p.fingerId && t.phase != TouchPhase::Ended &&
             t.phase != TouchPhase::Canceled;
    });
    // The end is placed at the finger's last known position.
    if (!still) {
      Touch ended = p;
      ended.phase = TouchPhase::Ended;
      ended.deltaPosition = Vec2(0.0f);
      next.push_back(ended);
    }
  }
  touches_.swap(next);
}

}  // namespace meander
