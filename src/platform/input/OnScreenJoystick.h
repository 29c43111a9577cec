#pragma once
// The on-screen joystick: a round pad in screen pixels that reports a horizontal and a vertical
// value, each in [-1, 1], 0 at rest.
//
// While scripted input (or the autopilot) sets the joystick, it reports that value. Otherwise a
// touch that lands inside the pad takes it: the values follow the finger's offset from the
// pad's centre, one radius giving full deflection, until that finger lifts.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class OnScreenJoystick : public Component {
 public:
  /// Centre of the pad in screen pixels (origin bottom-left).
  Vec2 centre{225.0f, 160.0f};
  /// Radius of the pad in pixels; a finger this far from the centre is at full deflection.
  float radius = 110.0f;

  /// Horizontal value in [-1, 1], positive to the right.
  float horizontal() const { return value().x; }
  /// Vertical value in [-1, 1], positive up.
  float vertical() const { return value().y; }
  /// Both values for the current frame.
  Vec2 value() const;
  /// The finger that holds the pad, or -1.
  int fingerId() const { return finger_; }

  /// Keeps up with touches in frames in which nothing reads the values.
  void Update() override { Refresh(); }

 private:
  void Refresh() const;

  mutable Vec2 value_{0.0f};
  mutable int finger_ = -1;
  mutable long frame_ = -1;
};

}  // namespace meander
