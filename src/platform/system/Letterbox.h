#pragma once
// Where the game's portrait screen sits in a window of any shape: the largest rectangle of the
// layout's aspect that fits the window's drawable area, centred, with bars on the two sides
// that are left over. Also maps window points (what the window system reports for the mouse and
// touches: top-left origin, y down, in window units that may differ from drawable pixels on a
// high-DPI display) to screen pixels of the game (bottom-left origin of the letterboxed area,
// y up, in drawable pixels).

#include "platform/core/Math.h"

namespace meander {

class Letterbox {
 public:
  /// The reference aspect (width / height) of the game's layout, 450 x 975.
  static constexpr float kLayoutAspect = 450.0f / 975.0f;
  /// Windows whose aspect is this close (relative) to the layout's get no bars.
  static constexpr float kAspectTolerance = 0.01f;

  Letterbox() = default;
  /// Fits `aspect` into a window of `windowWidth` x `windowHeight` units whose drawable area is
  /// `drawableWidth` x `drawableHeight` pixels.
  Letterbox(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
            float aspect = kLayoutAspect);

  /// The game's screen in drawable pixels, measured from the drawable's bottom-left corner.
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  /// Drawable pixels per window unit (2 on a typical high-DPI display).
  Vec2 pixelRatio() const { return ratio_; }
  bool hasBars() const { return width_ != drawableWidth_ || height_ != drawableHeight_; }

  /// A window point (top-left origin, window units) as a screen pixel of the game (bottom-left
  /// origin of the game's screen). Points on the bars land outside [0, width) x [0, height).
  Vec2 WindowToScreen(Vec2 windowPoint) const;
  /// A point given as fractions of the window (touch devices report these) as a screen pixel.
  Vec2 NormalizedToScreen(Vec2 fraction) const;
  /// True when `screenPoint` lies on the game's screen, not on a bar.
  bool OnScreen(Vec2 screenPoint) const;

 private:
  int x_ = 0;
  int y_ = 0;
  int width_ = 1;
  int height_ = 1;
  int drawableWidth_ = 1;
  int drawableHeight_ = 1;
  Vec2 ratio_{1.0f};
};

}  // namespace meander
