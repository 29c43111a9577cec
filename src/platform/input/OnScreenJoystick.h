#pragma once
// The on-screen joystick: a round pad that reports a horizontal and a vertical value, each in
// [-1, 1], 0 at rest.
//
// What drives it, first come first served each frame:
//   1. scripted input (or the autopilot) sets the value outright;
//   2. a finger: with `floating` a finger that lands anywhere no screen element takes moves the
//      pad under it and the values follow the finger's offset from that landing point, one radius
//      giving full deflection, until the finger lifts; without `floating` only a finger that
//      lands on the pad at rest takes it;
//   3. a gamepad's stick (the window applies the stick's dead zone);
//   4. the keyboard axes "Horizontal" and "Vertical" (arrows and WASD), so a desktop player
//      steers and brakes without a finger.
// Sizes are pixels of the 450 x 975 reference screen, which is fitted into the screen's safe area
// as the 3D view is (Camera): the pad sits as far below the player's car on every shape.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class OnScreenJoystick : public Component {
 public:
  enum class Source : std::uint8_t { None, Script, Finger, Gamepad, Keyboard };

  /// Centre of the pad at rest, in reference pixels from the bottom-left corner (on a screen of
  /// another shape: up from the safe area's bottom edge, and off its middle across).
  Vec2 centre{225.0f, 160.0f};
  /// Radius of the pad in reference pixels; a finger this far from the centre is at full
  /// deflection.
  float radius = 110.0f;
  /// The pad moves to where a finger lands (see above).
  bool floating = true;

  /// Horizontal value in [-1, 1], positive to the right.
  float horizontal() const { return value().x; }
  /// Vertical value in [-1, 1], positive up.
  float vertical() const { return value().y; }
  /// Both values for the current frame.
  Vec2 value() const;
  /// The finger that holds the pad, or -1.
  int fingerId() const { return finger_; }
  /// What set this frame's value.
  Source source() const;
  /// The pad's centre this frame in screen pixels: where the holding finger landed, else the
  /// resting centre.
  Vec2 padCentre() const;
  /// The pad's radius in screen pixels.
  float padRadius() const;

  /// Keeps up with touches in frames in which nothing reads the values.
  void Update() override { Refresh(); }

 private:
  void Refresh() const;
  float ScreenScale() const;
  Vec2 RestCentre() const;

  mutable Vec2 value_{0.0f};
  mutable Vec2 landing_{0.0f};
  mutable int finger_ = -1;
  mutable Source source_ = Source::None;
  mutable long frame_ = -1;
};

}  // namespace meander
