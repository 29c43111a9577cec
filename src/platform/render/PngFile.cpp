/*
 * Turns pictures into PNG files and back through stb, with four bytes a pixel on both sides. The
 * two reading paths fill the caller's image only once decoding has succeeded, then free stb's own
 * buffer. Write and Read log their failures, while Decode hands its reason back.
 */
#include "platform/render/PngFile.h"

#include <climits>
#include <cstring>

#include "platform/system/Log.h"

// The implementations stay private to this file so that no other part of the program can
// clash with them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace meander {

bool PngFile::Write(const std::string& path, const RgbaImage& image) {
  // The encoder gets a bare pointer and reads width x height x 4 bytes, so a short buffer has to
  // be refused here. The cast comes first to keep the product out of int: 30000 x 30000 x 4 is 3.6
  // billion.
  if (image.empty() ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4u) {
    Log::Error("cannot write an empty picture to " + path);
    return false;
  }
  if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                     image.width * 4) == 0) {
    Log::Error("cannot write PNG file " + path);
    return false;
  }
  return true;
}

bool PngFile::Read(const std::string& path, RgbaImage& out) {
  int w = 0;
  int h = 0;
  int channels = 0;
  // Asking for 4 channels expands grey or RGB files to RGBA, so the copy below can count on 4
  // bytes a pixel; `channels` gets the file's own count and is not used.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    Log::Error("cannot read PNG file " + path);
    return false;
  }
  out.width = w;
  out.height = h;
  out.placeholder = false;
  out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  std::memcpy(out.pixels.data(), data, out.pixels.size());
  stbi_image_free(data);
  return true;
}

bool PngFile::Decode(const std::string& bytes, int maxSide, RgbaImage& out, std::string& error) {
  // stb takes the length as an int, so a larger size must be refused before the cast below.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = bytes.empty() ? "the file is empty" : "the file is too large";
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0;
  int h = 0;
  int channels = 0;
  // A good header does not prove the rest: a truncated file can pass here and still fail at the
  // full load below.
  if (stbi_info_from_memory(data, size, &w, &h, &channels) == 0) {
    error = "not a PNG file (";
    error += stbi_failure_reason();
    error += ')';
    return false;
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    error = "its picture is " + std::to_string(w) + "x" + std::to_string(h) +
            " pixels, more than " + std::to_string(maxSide) + " a side";
    return false;
  }
  unsigned char* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (pixels == nullptr) {
    error = "broken PNG file (";
    error += stbi_failure_reason();
    error += ')';
    return false;
  }
  out.width = w;
  out.height = h;
  out.placeholder = false;
  out.pixels.assign(pixels,
                    pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  stbi_image_free(pixels);
  return true;
}

}  // namespace meander
