// Pictures from PNGs baked ahead of time at a phone's resolution (tools/bake_pictures.cpp), for
// builds without librsvg. A baked picture is decoded only while one size of it is being made
// and then let go: the set decoded at once would cost as much again as the textures it becomes.

#include <cstdint>
#include <cstring>

#include "platform/render/PictureLibrary.h"
#include "platform/render/PictureSource.h"
#include "platform/render/PngFile.h"

// The implementation stays private to this file so that no other part of the program can
// clash with it.
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace meander {

namespace {

// The biggest baked picture (a full screen at three times a phone's layout) is well under this.
constexpr std::uintmax_t kMaxPngBytes = 32u << 20u;

// Along a side that shrinks, each new pixel is the average of the area it covers (no pixel of
// the baked picture is skipped, so thin lines stay); along one that grows, bilinear.
stbir_filter FilterFor(int from, int to) {
  return to <= from ? STBIR_FILTER_BOX : STBIR_FILTER_TRIANGLE;
}

// The library's pictures keep no colour under full transparency, as the SVG renderer leaves
// them, so both sources give the same bytes for the same picture.
void ClearTransparent(RgbaImage& image) {
  std::uint8_t* p = image.pixels.data();
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    if (p[i + 3] == 0) p[i] = p[i + 1] = p[i + 2] = 0;
  }
}

class PngPictureSource final : public PictureSource {
 public:
  std::string_view extension() const override { return ".png"; }
  std::uintmax_t maxFileBytes() const override { return kMaxPngBytes; }

  bool Draw(const std::string& file, int width, int height, RgbaImage& out,
            std::string& error) const override {
    RgbaImage baked;
    if (!PngFile::Decode(file, PictureLibrary::kMaxSide, baked, error)) return false;
    if (baked.width == width && baked.height == height) {
      out = std::move(baked);
      ClearTransparent(out);
      return true;
    }
    out.width = width;
    out.height = height;
    out.placeholder = false;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    // Straight alpha in and out; the filter weighs colours by their alpha in between, so a
    // transparent neighbour never darkens an edge. No colour-space conversion: the SVG renderer
    // blends in the stored values too, and the two must agree.
    const int ok = stbir_resize(baked.pixels.data(), baked.width, baked.height, 0,
                                out.pixels.data(), width, height, 0, STBIR_TYPE_UINT8, 4, 3, 0,
                                STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, FilterFor(baked.width, width),
                                FilterFor(baked.height, height), STBIR_COLORSPACE_LINEAR, nullptr);
    if (ok == 0) {
      error = "no memory to resample it from " + std::to_string(baked.width) + "x" +
              std::to_string(baked.height) + " to " + std::to_string(width) + "x" +
              std::to_string(height) + " pixels";
      return false;
    }
    ClearTransparent(out);
    return true;
  }
};

}  // namespace

std::unique_ptr<PictureSource> MakePngPictureSource() {
  return std::make_unique<PngPictureSource>();
}

}  // namespace meander
