#pragma once
// The screen as the game sees it: its size in pixels and requests to change the resolution.
// Headless it is a fixed portrait size; the window keeps it current.

namespace meander {

class Screen {
 public:
  static constexpr int kDefaultWidth = 450;
  static constexpr int kDefaultHeight = 975;

  int width() const { return width_; }
  int height() const { return height_; }
  float dpi() const { return dpi_; }
  bool fullScreen() const { return fullScreen_; }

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
  }
  void SetDpi(float dpi) { dpi_ = dpi; }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = 160.0f;
  bool fullScreen_ = false;
  bool resolutionRequested_ = false;
  int requestedWidth_ = 0;
  int requestedHeight_ = 0;
};

}  // namespace meander
