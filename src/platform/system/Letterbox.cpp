/*
 * Does the fitting once, in the constructor, and leaves the mapping methods only stored numbers to
 * read. Both mappings scale a point to drawable pixels, then take off the bar offset and flip y.
 * Neither clamps, so OnScreen can tell a bar from the screen.
 */
#include "platform/system/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace meander {

Letterbox::Letterbox(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                     float aspect) {
  // At least 1 pixel each, so a window of zero size cannot cause a division by zero below.
  drawableWidth_ = std::max(drawableWidth, 1);
  drawableHeight_ = std::max(drawableHeight, 1);
  ratio_ =
      Vec2(static_cast<float>(drawableWidth_) / static_cast<float>(std::max(windowWidth, 1)),
           static_cast<float>(drawableHeight_) / static_cast<float>(std::max(windowHeight, 1)));
  const float w = static_cast<float>(drawableWidth_);
  const float h = static_cast<float>(drawableHeight_);
  const float windowAspect = w / h;
  width_ = drawableWidth_;
  height_ = drawableHeight_;
  // A 1000 x 975 drawable is wider than 450:975, so the width becomes 450 and x_ becomes 275.
  if (aspect > 0.0f && std::abs(windowAspect / aspect - 1.0f) > kAspectTolerance) {
    if (windowAspect > aspect) {
      width_ = std::max(1, static_cast<int>(std::lround(h * aspect)));  // bars left and right
    } else {
      height_ = std::max(1, static_cast<int>(std::lround(w / aspect)));  // bars top and bottom
    }
  }
  // An odd leftover pixel goes to the right or top bar.
  x_ = (drawableWidth_ - width_) / 2;
  y_ = (drawableHeight_ - height_) / 2;
}

Vec2 Letterbox::WindowToScreen(Vec2 windowPoint) const {
  const Vec2 px = windowPoint * ratio_;
  // Window y grows downwards from the top; the game's y grows upwards from its screen's bottom.
  return {px.x - static_cast<float>(x_),
          static_cast<float>(drawableHeight_) - px.y - static_cast<float>(y_)};
}

Vec2 Letterbox::NormalizedToScreen(Vec2 fraction) const {
  const Vec2 px =
      fraction * Vec2(static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_));
  return {px.x - static_cast<float>(x_),
          static_cast<float>(drawableHeight_) - px.y - static_cast<float>(y_)};
}

bool Letterbox::OnScreen(Vec2 p) const {
  return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(width_) &&
         p.y < static_cast<float>(height_);
}

}  // namespace meander
