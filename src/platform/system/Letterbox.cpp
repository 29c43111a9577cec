/*
 * Fits the game's screen into the drawable area and converts window positions and insets to its
 * pixels. The constructor settles size, offsets and pixel ratio once, and the conversions only
 * read them. Points on the bars are not clamped, so OnScreen has to tell them apart afterwards.
 */
#include "platform/system/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace meander {

Letterbox::Letterbox(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                     float narrowest, float widest) {
  drawableWidth_ = std::max(drawableWidth, 1);
  drawableHeight_ = std::max(drawableHeight, 1);
  ratio_ =
      Vec2(static_cast<float>(drawableWidth_) / static_cast<float>(std::max(windowWidth, 1)),
           static_cast<float>(drawableHeight_) / static_cast<float>(std::max(windowHeight, 1)));
  const float w = static_cast<float>(drawableWidth_);
  const float h = static_cast<float>(drawableHeight_);
  const float windowAspect = w / h;
  widest = std::max(widest, narrowest);
  width_ = drawableWidth_;
  height_ = drawableHeight_;
  // A `narrowest` of 0 or less turns fitting off and the screen fills the drawable. At 1920 x 1080
  // with `widest` 0.75, width_ becomes 810 and x_ 555.
  if (narrowest > 0.0f && windowAspect > widest * (1.0f + kAspectTolerance)) {
    width_ = std::max(1, static_cast<int>(std::lround(h * widest)));  // bars left and right
  } else if (narrowest > 0.0f && windowAspect < narrowest * (1.0f - kAspectTolerance)) {
    height_ = std::max(1, static_cast<int>(std::lround(w / narrowest)));  // bars top and bottom
  }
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

ScreenInsets Letterbox::ScreenInsetsFor(const ScreenInsets& windowInsets) const {
  // 30 units at ratio 2 are 60 pixels: a 40-pixel bar leaves an inset of 20, an 80-pixel bar
  // leaves 0.
  auto past = [](float inset, float ratio, int bar) {
    return std::max(0.0f, inset * ratio - static_cast<float>(bar));
  };
  // Halving rounds x_ and y_ down, so an odd pixel goes to the top or right bar: of 5 left over,
  // y_ takes 2 and the top 3.
  const int topBar = drawableHeight_ - y_ - height_;
  const int rightBar = drawableWidth_ - x_ - width_;
  return {past(windowInsets.top, ratio_.y, topBar), past(windowInsets.right, ratio_.x, rightBar),
          past(windowInsets.bottom, ratio_.y, y_), past(windowInsets.left, ratio_.x, x_)};
}

}  // namespace meander
