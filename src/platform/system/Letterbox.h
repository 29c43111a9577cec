#pragma once
// Where the game's screen sits in a window of any shape. Every portrait shape from a tablet's 3:4
// to a tall phone's 9:22 is the game's screen whole; a window outside that range gets the
// nearest shape in it, centred, with bars on the two sides left over. Also maps window points
// (what the window system reports for the mouse and touches: top-left origin, y down, in window
// units that may differ from drawable pixels on a high-DPI display) to screen pixels of the game
// (bottom-left origin of the game's screen, y up, in drawable pixels), and the window's safe-area
// insets to the game's screen.

#include "platform/core/Math.h"
#include "platform/system/Screen.h"

namespace meander {

class Letterbox {
 public:
  /// The shapes (width / height) drawn whole: a tall phone's 9:22 to a tablet's 3:4.
  static constexpr float kNarrowestAspect = 9.0f / 22.0f;
  static constexpr float kWidestAspect = 3.0f / 4.0f;
  /// Windows whose aspect is this close (relative) to the range get no bars.
  static constexpr float kAspectTolerance = 0.01f;

  Letterbox() = default;
  /// Fits a screen of an aspect from `narrowest` to `widest` into a window of `windowWidth` x
  /// `windowHeight` units whose drawable area is `drawableWidth` x `drawableHeight` pixels.
  Letterbox(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
            float narrowest = kNarrowestAspect, float widest = kWidestAspect);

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
  /// The insets of the game's screen, in its pixels, that keep it clear of what lies
  /// `windowInsets` (window units) inside the window's edges: a bar already keeps that much away.
  ScreenInsets ScreenInsetsFor(const ScreenInsets& windowInsets) const;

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
