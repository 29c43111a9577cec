// The desktop's pictures: the manifest's SVG files drawn by librsvg at whatever size is asked.

#include <algorithm>
#include <cstring>
#include <vector>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "platform/render/PictureSource.h"

namespace meander {

namespace {

// SVG files are small; anything bigger is not one of ours.
constexpr std::uintmax_t kMaxSvgBytes = 4u << 20u;

// GLib messages may carry line breaks; a log line must stay one line.
std::string OneLine(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

// Cairo hands out premultiplied native-endian ARGB words; the renderer wants straight RGBA bytes.
void UnpremultiplyInto(const unsigned char* src, int stride, int width, int height,
                       std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  std::uint8_t* dst = out.data();
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = src + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      std::uint32_t px = 0;
      std::memcpy(&px, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      std::uint32_t a = px >> 24u;
      std::uint32_t r = (px >> 16u) & 0xffu;
      std::uint32_t g = (px >> 8u) & 0xffu;
      std::uint32_t b = px & 0xffu;
      if (a != 0 && a != 255) {
        r = std::min(255u, (r * 255u + a / 2u) / a);
        g = std::min(255u, (g * 255u + a / 2u) / a);
        b = std::min(255u, (b * 255u + a / 2u) / a);
      } else if (a == 0) {
        r = g = b = 0;
      }
      *dst++ = static_cast<std::uint8_t>(r);
      *dst++ = static_cast<std::uint8_t>(g);
      *dst++ = static_cast<std::uint8_t>(b);
      *dst++ = static_cast<std::uint8_t>(a);
    }
  }
}

// Draws an SVG document stretched over width x height pixels. On failure returns false with
// the reason in `error`.
bool RenderSvg(const std::string& svg, int width, int height, RgbaImage& out, std::string& error) {
  GError* gerror = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
  if (handle == nullptr) {
    error = gerror != nullptr ? OneLine(gerror->message) : "not an SVG document";
    if (gerror != nullptr) g_error_free(gerror);
    return false;
  }
  gdouble docWidth = 0.0;
  gdouble docHeight = 0.0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &docWidth, &docHeight) || docWidth <= 0.0 ||
      docHeight <= 0.0) {
    // Without its own size the document is laid out straight into the asked pixels.
    docWidth = width;
    docHeight = height;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = "no memory for a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, width / docWidth, height / docHeight);
  RsvgRectangle viewport{0.0, 0.0, docWidth, docHeight};
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror) != FALSE;
  if (!ok) {
    error = gerror != nullptr ? OneLine(gerror->message) : "the document cannot be drawn";
    if (gerror != nullptr) g_error_free(gerror);
  }
  cairo_destroy(cr);
  if (ok) {
    cairo_surface_flush(surface);
    UnpremultiplyInto(cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface), width, height, out.pixels);
    out.width = width;
    out.height = height;
    out.placeholder = false;
  }
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return ok;
}

class SvgPictureSource final : public PictureSource {
 public:
  std::string_view extension() const override { return ".svg"; }
  std::uintmax_t maxFileBytes() const override { return kMaxSvgBytes; }
  bool Draw(const std::string& file, int width, int height, RgbaImage& out,
            std::string& error) const override {
    return RenderSvg(file, width, height, out, error);
  }
};

}  // namespace

std::unique_ptr<PictureSource> MakeSvgPictureSource() {
  return std::make_unique<SvgPictureSource>();
}

std::unique_ptr<PictureSource> MakeDefaultPictureSource() {
  return MakeSvgPictureSource();
}

}  // namespace meander
