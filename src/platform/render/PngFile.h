#pragma once
// Writing and reading PNG files for screenshots, contact sheets and tests (stb_image_write and
// stb_image, compiled privately into PngFile.cpp).

#include <string>

#include "platform/render/RgbaImage.h"

namespace meander {

class PngFile {
 public:
  /// Writes `image` to `path` as an RGBA PNG; false (logged) when it cannot be written.
  static bool Write(const std::string& path, const RgbaImage& image);
  /// Reads `path` into straight-alpha RGBA; false (logged, out untouched) when it cannot be read.
  static bool Read(const std::string& path, RgbaImage& out);
};

}  // namespace meander
