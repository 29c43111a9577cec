// Developer tool: draws every picture of the manifest and a sample of the game's text onto one
// PNG, so the art can be looked over at the size a phone shows it, and reports how long the
// whole set takes to rasterise.
//
//   meander_contact_sheet [--out FILE] [--scale S] [--content-dir DIR] [--background RRGGBB]
//                         [--only NAME,PREFIX*,...] [--width PIXELS]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/FontRasterizer.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/PngFile.h"
#include "platform/render/TextLayout.h"
#include "platform/resources/Resources.h"

using namespace meander;

namespace {

struct Rgb {
  int r, g, b;
};

class Sheet {
 public:
  Sheet(int w, int h, Rgb bg) {
    image_.width = w;
    image_.height = h;
    image_.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        Put(x, y, bg.r, bg.g, bg.b, 255);
    }
  }
  RgbaImage& image() { return image_; }

  void Blend(int x, int y, int r, int g, int b, int a) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height || a <= 0) return;
    std::uint8_t* p = &image_.pixels[(static_cast<std::size_t>(y) * image_.width + x) * 4];
    p[0] = static_cast<std::uint8_t>((r * a + p[0] * (255 - a)) / 255);
    p[1] = static_cast<std::uint8_t>((g * a + p[1] * (255 - a)) / 255);
    p[2] = static_cast<std::uint8_t>((b * a + p[2] * (255 - a)) / 255);
  }
  void Put(int x, int y, int r, int g, int b, int a) {
    std::uint8_t* p = &image_.pixels[(static_cast<std::size_t>(y) * image_.width + x) * 4];
    p[0] = static_cast<std::uint8_t>(r);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(b);
    p[3] = static_cast<std::uint8_t>(a);
  }
  void Draw(const RgbaImage& src, int ox, int oy) {
    for (int y = 0; y < src.height; ++y) {
      for (int x = 0; x < src.width; ++x) {
        const std::uint8_t* s = src.At(x, y);
        Blend(ox + x, oy + y, s[0], s[1], s[2], s[3]);
      }
    }
  }
  void Frame(int x0, int y0, int w, int h, Rgb c) {
    for (int x = x0; x < x0 + w; ++x) {
      Blend(x, y0, c.r, c.g, c.b, 255);
      Blend(x, y0 + h - 1, c.r, c.g, c.b, 255);
    }
    for (int y = y0; y < y0 + h; ++y) {
      Blend(x0, y, c.r, c.g, c.b, 255);
      Blend(x0 + w - 1, y, c.r, c.g, c.b, 255);
    }
  }
  void Text(const TextBlock& block, const GlyphAtlas& atlas, int ox, int oy, Rgb c) {
    for (const GlyphQuad& q : block.quads) {
      int qw = static_cast<int>(std::lround(q.x1 - q.x0));
      int qh = static_cast<int>(std::lround(q.y1 - q.y0));
      for (int y = 0; y < qh; ++y) {
        for (int x = 0; x < qw; ++x) {
          int ax = q.atlas.x + x * q.atlas.width / std::max(1, qw);
          int ay = q.atlas.y + y * q.atlas.height / std::max(1, qh);
          int a = atlas.pixels()[static_cast<std::size_t>(ay) * atlas.width() + ax];
          Blend(ox + static_cast<int>(q.x0) + x, oy + static_cast<int>(q.y0) + y, c.r, c.g, c.b, a);
        }
      }
    }
  }

 private:
  RgbaImage image_;
};

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "contact-sheet.png";
  float scale = 540.0f / 450.0f;  // a 540 x 1170 screen over the 450 x 975 layout
  std::string contentDir = Resources::DefaultContentDir();
  Rgb bg{96, 110, 128};
  std::vector<std::string> only;
  int sheetWidth = 2400;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--out") {
      out = argv[i + 1];
    } else if (a == "--scale") {
      scale = std::strtof(argv[i + 1], nullptr);
    } else if (a == "--content-dir") {
      contentDir = argv[i + 1];
    } else if (a == "--only") {
      std::string list = argv[i + 1];
      for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = std::min(list.find(',', start), list.size());
        if (end > start) only.push_back(list.substr(start, end - start));
        start = end + 1;
      }
    } else if (a == "--width") {
      sheetWidth = std::max(400, std::atoi(argv[i + 1]));
    } else if (a == "--background") {
      unsigned v = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 16));
      bg = {static_cast<int>(v >> 16u), static_cast<int>((v >> 8u) & 255u),
            static_cast<int>(v & 255u)};
    } else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (!(scale > 0.0f && scale <= 8.0f)) {
    std::fprintf(stderr, "--scale must lie in (0, 8]\n");
    return 2;
  }
  Resources::SetContentDir(contentDir);

  PictureLibrary pictures;
  auto t0 = std::chrono::steady_clock::now();
  pictures.Load();
  double loadMs = MsSince(t0);
  std::vector<PictureRequest> requests = pictures.RequestsAtScale(scale);
  t0 = std::chrono::steady_clock::now();
  pictures.RasterizeBatch(requests, 1);
  double serialMs = MsSince(t0);
  pictures.ClearCache();
  t0 = std::chrono::steady_clock::now();
  pictures.StartBackground(requests);
  pictures.WaitBackground();
  double parallelMs = MsSince(t0);
  std::printf(
      "%zu pictures at scale %.2f: manifest %.1f ms, one thread %.1f ms, workers %.1f ms, "
      "%.1f MB\n",
      requests.size(), static_cast<double>(scale), loadMs, serialMs, parallelMs,
      static_cast<double>(pictures.cachedBytes()) / (1024.0 * 1024.0));

  FontRasterizer regular;
  FontRasterizer bold;
  regular.LoadDefault(FontWeight::Regular);
  bold.LoadDefault(FontWeight::Bold);
  GlyphAtlas atlas;
  TextLayout layout;
  TextBlock block;

  // Pictures flow left to right in rows; each cell is the picture plus its label.
  const int pad = 16;
  const int label = 22;
  struct Cell {
    int x, y;
    const PictureInfo* info;
    std::shared_ptr<const RgbaImage> image;
  };
  std::vector<Cell> cells;
  int x = pad;
  int y = pad;
  int rowHeight = 0;
  auto wanted = [&](const std::string& name) {
    if (only.empty()) return true;
    for (const std::string& o : only) {
      if (!o.empty() && o.back() == '*' ? name.rfind(o.substr(0, o.size() - 1), 0) == 0 : name == o)
        return true;
    }
    return false;
  };
  for (const PictureInfo& info : pictures.pictures()) {
    if (!wanted(info.name)) continue;
    auto image = pictures.RasterizeAtScale(info.name, scale);
    int w = std::max(image->width, 120);
    if (x + w + pad > sheetWidth && x > pad) {
      x = pad;
      y += rowHeight + pad;
      rowHeight = 0;
    }
    cells.push_back({x, y, &info, image});
    x += w + pad;
    rowHeight = std::max(rowHeight, image->height + label);
  }
  int textTop = y + rowHeight + pad * 2;
  const bool withText = only.empty();
  Sheet sheet(sheetWidth, textTop + (withText ? 1700 : 0), bg);
  TextStyle small;
  small.pixelSize = 14;
  for (const Cell& c : cells) {
    sheet.Frame(c.x - 1, c.y - 1, c.image->width + 2, c.image->height + 2, {70, 80, 96});
    sheet.Draw(*c.image, c.x, c.y);
    std::string text = c.info->name + (c.image->placeholder ? " (PLACEHOLDER)" : "");
    layout.Layout(regular, atlas, text, small, 0, 0, block);
    sheet.Text(block, atlas, c.x, c.y + c.image->height + 3, {255, 255, 255});
  }

  // Text: sizes, weights, alignment in a box, wrapping and characters beyond ASCII.
  int ty = textTop;
  if (withText) {
    for (int size : {12, 16, 24, 36, 56}) {
      TextStyle s;
      s.pixelSize = static_cast<float>(size);
      layout.Layout(size >= 24 ? bold : regular, atlas,
                    std::to_string(size) + " px  AVATAR Wave To. Café déjà vu, naïve — 0123456789",
                    s, 0, 0, block);
      sheet.Text(block, atlas, pad, ty, {255, 255, 255});
      ty += static_cast<int>(block.extent.height) + 10;
    }
    const char* paragraph =
        "Grandpa says: overtake the meander car and it will sulk for a whole second. "
        "Watch out for the trash bags, the cones and the flying wheel!";
    int boxW = 420;
    int bx = pad;
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
      TextStyle s;
      s.pixelSize = 22;
      s.wrapWidth = static_cast<float>(boxW);
      s.align = align;
      s.verticalAlign = TextVerticalAlign::Middle;
      layout.Layout(regular, atlas, paragraph, s, static_cast<float>(boxW), 220, block);
      sheet.Frame(bx - 1, ty - 1, boxW + 2, 222, {255, 214, 90});
      sheet.Text(block, atlas, bx, ty, {255, 255, 255});
      bx += boxW + pad * 2;
    }
    // The glyph atlas itself, to check packing and growth.
    RgbaImage atlasImage;
    atlasImage.width = atlas.width();
    atlasImage.height = atlas.height();
    atlasImage.pixels.resize(static_cast<std::size_t>(atlas.width()) * atlas.height() * 4);
    for (std::size_t i = 0; i < atlas.pixels().size(); ++i) {
      atlasImage.pixels[i * 4 + 0] = 255;
      atlasImage.pixels[i * 4 + 1] = 255;
      atlasImage.pixels[i * 4 + 2] = 255;
      atlasImage.pixels[i * 4 + 3] = atlas.pixels()[i];
    }
    int atlasTop = ty + 240;
    sheet.Frame(pad - 1, atlasTop - 1, atlas.width() + 2, atlas.height() + 2, {0, 0, 0});
    sheet.Draw(atlasImage, pad, atlasTop);
  }

  if (!PngFile::Write(out, sheet.image())) return 1;
  std::printf("wrote %s (%dx%d); glyph atlas %dx%d with %zu glyphs\n", out.c_str(), sheetWidth,
              sheet.image().height, atlas.width(), atlas.height(), atlas.glyphCount());
  return 0;
}
