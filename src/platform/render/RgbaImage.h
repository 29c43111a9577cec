#pragma once
// A CPU-side picture: 8-bit RGBA with straight (not premultiplied) alpha, top row first, rows
// packed at width * 4 bytes. The renderer uploads it as it is; nothing here knows about GL.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace meander {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  /// True when this is the stand-in for a picture that could not be drawn.
  bool placeholder = false;

  bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  std::size_t byteSize() const { return pixels.size(); }
  /// The first byte of the pixel at (x, y); no bounds check.
  const std::uint8_t* At(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                               4u;
  }
};

}  // namespace meander
