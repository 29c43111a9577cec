#pragma once
// The screen as the game sees it: its size in pixels, the part of it clear of a notch, rounded
// corners and a home indicator (the safe area), and requests to change the resolution. Headless
// it is a fixed portrait size (or the one a run asks for); the window keeps it current.
//
// The layout every screen is laid out for is 450 units across and at least 800 high (a 9:16
// phone): a screen's layout scale fits that into its safe area, so a taller screen gives the
// layout more height and a wider one more width, and nothing is ever laid out smaller than on a
// 9:16 phone of the same width.

#include <algorithm>

namespace meander {

/// Distances in pixels from the screen's edges.
struct ScreenInsets {
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float left = 0.0f;

  bool operator==(const ScreenInsets&) const = default;
};

/// A rectangle of the screen in pixels: its bottom-left corner (y up) and its size.
struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

class Screen {
 public:
  /// The reference screen the pictures are drawn for.
  static constexpr int kDefaultWidth = 450;
  static constexpr int kDefaultHeight = 975;
  /// The smallest layout: every screen's safe area holds at least this many units.
  static constexpr float kLayoutWidth = 450.0f;
  static constexpr float kLayoutMinHeight = 800.0f;
  /// A phone's density-independent pixels across the smallest phone screens (360 dp), which the
  /// layout's 450 units span: what banner sizes in dp are measured in.
  static constexpr float kNarrowPhoneDp = 360.0f;

  int width() const { return width_; }
  int height() const { return height_; }
  float dpi() const { return dpi_; }
  bool fullScreen() const { return fullScreen_; }

  /// How far the safe area lies inside each edge.
  const ScreenInsets& safeAreaInsets() const { return insets_; }
  /// The part of the screen where screen elements may sit (never empty).
  ScreenRect safeArea() const {
    return {insets_.left, insets_.bottom, static_cast<float>(width_) - insets_.left - insets_.right,
            static_cast<float>(height_) - insets_.top - insets_.bottom};
  }
  /// Screen pixels per layout unit: the smallest layout (450 x 800) fitted into the safe area.
  float layoutScale() const {
    const ScreenRect s = safeArea();
    return std::max(std::min(s.width / kLayoutWidth, s.height / kLayoutMinHeight), 1e-3f);
  }
  /// The dots per inch a phone would have whose 360 dp span this screen's layout width: a
  /// banner of 320 dp then takes the same layout room on every screen.
  float layoutDpi() const { return 160.0f * layoutScale() * kLayoutWidth / kNarrowPhoneDp; }

  /// A request to render at `width` x `height`; the platform applies what it can.
  void SetResolution(int width, int height, bool fullScreen) {
    requestedWidth_ = width;
    requestedHeight_ = height;
    fullScreen_ = fullScreen;
    resolutionRequested_ = true;
  }
  bool TakeResolutionRequest(int& width, int& height) {
    if (!resolutionRequested_) return false;
    resolutionRequested_ = false;
    width = requestedWidth_;
    height = requestedHeight_;
    return true;
  }

  // Platform side.
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    SetSafeAreaInsets(insets_);
  }
  void SetDpi(float dpi) { dpi_ = dpi; }
  /// The safe area's insets in pixels; negative ones count as 0, and the area keeps at least a
  /// pixel each way whatever a host reports (opposite insets shrink alike).
  void SetSafeAreaInsets(ScreenInsets insets) {
    auto fit = [](float& a, float& b, float room) {
      // Written so that a NaN from a host counts as 0 too.
      a = a > 0.0f ? std::min(a, room) : 0.0f;
      b = b > 0.0f ? std::min(b, room) : 0.0f;
      const float most = std::max(room - 1.0f, 0.0f);
      if (a + b > most) {
        const float k = a + b > 0.0f ? most / (a + b) : 0.0f;
        a *= k;
        b *= k;
      }
    };
    fit(insets.top, insets.bottom, static_cast<float>(height_));
    fit(insets.left, insets.right, static_cast<float>(width_));
    insets_ = insets;
  }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = 160.0f;
  ScreenInsets insets_;
  bool fullScreen_ = false;
  bool resolutionRequested_ = false;
  int requestedWidth_ = 0;
  int requestedHeight_ = 0;
};

}  // namespace meander
