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
  /// Decodes a whole PNG file's `bytes` into straight-alpha RGBA without logging: the caller
  /// says what failed, once. False, with a one-line reason in `error` and `out` untouched, when
  /// they are no PNG or its picture is wider or taller than `maxSide` (checked before decoding,
  /// so a forged header cannot ask for gigabytes).
  static bool Decode(const std::string& bytes, int maxSide, RgbaImage& out, std::string& error);
};

}  // namespace meander
