// Developer tool: draws every picture of the manifest and a sample of the game's text onto one
// PNG, so the art can be looked over at the size a phone shows it, and reports how long the
// whole set takes to rasterise.
//
//   meander_contact_sheet [--out FILE] [--scale S] [--content-dir DIR] [--background RRGGBB]
//                         [--only NAME,PREFIX*,...] [--width PIXELS] [--mock FILE]
// --mock also writes example screens (title, stage select, play with a cut-in, result, pause
// and settings) composed from the pictures and the text layout.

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

// Paints pixel by pixel into Sheet, an RGBA buffer in memory that main hands to PngFile once it is
// complete. main loads and times the pictures, then places them in cells before it makes the
// sheet, because the sheet's height comes out of that placement. Mock turns layout coordinates
// into sheet pixels and draws through the Sheet it was given, and DrawMocks lists what stands on
// the example screens. Both PNGs share the picture library, the two fonts and the glyph atlas.
// Later drawing covers earlier drawing, so the order of the calls matters.
struct Rgb {
  int r, g, b;
};

// An opaque canvas: the constructor gives each pixel alpha 255 and Blend leaves that byte alone,
// so the PNG has no see-through parts however many layers are drawn. Coordinates are sheet pixels
// with (0, 0) at the top left.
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

  // Mixes a colour over what is there, with `a` from 0 to 255. Half-covering white over black
  // gives (255 * 128 + 0 * 127) / 255 = 128, and 255 replaces the colour outright. Pixels off the
  // sheet are dropped here, which lets Draw, DrawScaled, Fill, Frame and Text run over the edges
  // without checks of their own.
  void Blend(int x, int y, int r, int g, int b, int a) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height || a <= 0) return;
    std::uint8_t* p = &image_.pixels[(static_cast<std::size_t>(y) * image_.width + x) * 4];
    p[0] = static_cast<std::uint8_t>((r * a + p[0] * (255 - a)) / 255);
    p[1] = static_cast<std::uint8_t>((g * a + p[1] * (255 - a)) / 255);
    p[2] = static_cast<std::uint8_t>((b * a + p[2] * (255 - a)) / 255);
  }
  // Overwrites all four bytes and does not check the bounds, so x and y must lie on the sheet. The
  // constructor's loops see to that; drawing that may run over an edge goes through Blend.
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
  // Nearest-neighbour copy of a source rectangle onto a destination rectangle.
  void DrawScaled(const RgbaImage& src, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
                  int dh) {
    for (int y = 0; y < dh; ++y) {
      for (int x = 0; x < dw; ++x) {
        // Integer division keeps the sample inside the source strip: for 10 source pixels on 25,
        // the last x of 24 reads 24 * 10 / 25 = 9. A strip of zero width that starts at the
        // image's right edge would still read one pixel too far, which the clamp to width - 1
        // below prevents; rows work the same way.
        int px = sx + x * sw / std::max(1, dw);
        int py = sy + y * sh / std::max(1, dh);
        const std::uint8_t* p = src.At(std::min(px, src.width - 1), std::min(py, src.height - 1));
        Blend(dx + x, dy + y, p[0], p[1], p[2], p[3]);
      }
    }
  }
  void Fill(int x0, int y0, int w, int h, Rgb c, int a) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        Blend(x, y, c.r, c.g, c.b, a);
  }
  // The lines are one pixel thick and lie inside the w x h rectangle. To put a border around
  // something without covering it, callers start one pixel earlier and add 2 to both sizes.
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
  // A quad holds its place within the block and its rectangle in the atlas. The atlas has one byte
  // of coverage per pixel, used here as the alpha of `c`, so one laid-out block can be drawn again
  // in another colour, as Label does for its shadow.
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

// Example screens put together from the pictures and the text layout, in layout pixels of the
// 450 x 975 reference scaled to the sheet: a check that the pieces fit and labels read well.
class Mock {
 public:
  // Keeps references to everything but the scale, so the sheet, library, fonts and atlas must
  // outlive the Mock.
  Mock(Sheet& sheet, PictureLibrary& pictures, FontRasterizer& regular, FontRasterizer& bold,
       GlyphAtlas& atlas, float scale)
      : sheet_(sheet),
        pictures_(pictures),
        regular_(regular),
        bold_(bold),
        atlas_(atlas),
        scale_(scale) {}
  // Takes sheet pixels, unlike the drawing methods below, which take layout pixels relative to
  // this corner. Call it before drawing each screen.
  void Origin(int x, int y) {
    ox_ = x;
    oy_ = y;
  }
  // Rounds to the nearest sheet pixel: at scale 1.2, 450 becomes 540. Positions and sizes are
  // rounded apart, so their sum can be a pixel off: S(2) + S(2) is 4 while S(4) is 5.
  int S(float v) const { return static_cast<int>(std::lround(v * scale_)); }
  // A picture with its top-left corner at (x, y), at its nominal size times `size`.
  void Picture(const std::string& name, float x, float y, float size = 1.0f) {
    // A name the manifest lacks still takes up a box of 64 x 64 layout pixels, so the gap shows on
    // the screen instead of stopping the tool.
    const PictureInfo* info = pictures_.Find(name);
    float w = info ? static_cast<float>(info->width) * size : 64.0f;
    float h = info ? static_cast<float>(info->height) * size : 64.0f;
    Stretched(name, x, y, w, h);
  }
  void Stretched(const std::string& name, float x, float y, float w, float h) {
    auto image = pictures_.Rasterize(name, S(w), S(h));
    sheet_.Draw(*image, ox_ + S(x), oy_ + S(y));
  }
  // A nine-slice picture stretched to w x h, its borders kept at their size.
  void Sliced(const std::string& name, float x, float y, float w, float h) {
    const PictureInfo* info = pictures_.Find(name);
    // Without borders there is nothing to keep, so the whole picture is stretched; an unknown name
    // goes the same way.
    if (info == nullptr || !info->slice.any()) return Stretched(name, x, y, w, h);
    auto img = pictures_.RasterizeAtScale(name, scale_);
    int l = S(info->slice.left), t = S(info->slice.top), r = S(info->slice.right),
        b = S(info->slice.bottom);
    // Source and target share the border sizes, so corners are copied one to one and just the
    // middle strips stretch. With borders of 20 at scale 1.2 and a width of 360, the target
    // columns are 24, 384 and 24, which add up to S(360) = 432. The asked size must have room for
    // both borders, or the middle comes out negative.
    int sw[3] = {l, img->width - l - r, r};
    int sh[3] = {t, img->height - t - b, b};
    int dw[3] = {l, S(w) - l - r, r};
    int dh[3] = {t, S(h) - t - b, b};
    int sy = 0, dy = oy_ + S(y);
    for (int row = 0; row < 3; ++row) {
      int sx = 0, dx = ox_ + S(x);
      for (int col = 0; col < 3; ++col) {
        sheet_.DrawScaled(*img, sx, sy, sw[col], sh[row], dx, dy, dw[col], dh[row]);
        sx += sw[col];
        dx += dw[col];
      }
      sy += sh[row];
      dy += dh[row];
    }
  }
  void Label(const std::string& text, float x, float y, float w, float h, float size,
             TextAlign align, Rgb colour, bool heavy, bool shadow) {
    // The font size and the box are scaled alike, and the wrap width is the box's width, so long
    // text breaks into lines inside its box. block_ is reused by each label and has to be drawn
    // before the next Layout.
    TextStyle style;
    style.pixelSize = size * scale_;
    style.align = align;
    style.verticalAlign = TextVerticalAlign::Middle;
    style.wrapWidth = static_cast<float>(S(w));
    layout_.Layout(heavy ? bold_ : regular_, atlas_, text, style, static_cast<float>(S(w)),
                   static_cast<float>(S(h)), block_);
    // The shadow goes first, two layout pixels lower, so that the label itself covers it.
    if (shadow) sheet_.Text(block_, atlas_, ox_ + S(x), oy_ + S(y) + S(2), {27, 35, 51});
    sheet_.Text(block_, atlas_, ox_ + S(x), oy_ + S(y), colour);
  }
  // Darkens what has been drawn so far, so it belongs after the background and before the panels.
  // An alpha of 150 hides about 59 percent (150 / 255) of what lies beneath.
  void Dim(float x, float y, float w, float h, int alpha) {
    sheet_.Fill(ox_ + S(x), oy_ + S(y), S(w), S(h), {27, 35, 51}, alpha);
  }

 private:
  Sheet& sheet_;
  PictureLibrary& pictures_;
  FontRasterizer& regular_;
  FontRasterizer& bold_;
  GlyphAtlas& atlas_;
  float scale_;
  TextLayout layout_;
  TextBlock block_;
  int ox_ = 0;
  int oy_ = 0;
};

// Draws five screens side by side, each from back to front. `sheet` must be the one that `m` draws
// on, and it needs room for five screens with a margin of 16 around each; main works out its size
// with the same numbers, so a sixth screen needs a change there too.
void DrawMocks(Sheet& sheet, Mock& m, int top) {
  const Rgb white{255, 255, 255};
  const Rgb ink{43, 45, 66};
  const int screenW = m.S(450);
  // Screen i starts after i screens and their gaps: at scale 1.2, screen 2 starts at 16 + 2 * (540
  // + 16) = 1128.
  auto at = [&](int i) { m.Origin(16 + i * (screenW + 16), top); };
  // Title page.
  at(0);
  m.Picture("bg_title", 0, 0);
  m.Picture("img_logo", 25, 70);
  m.Picture("btn_start", 75, 560);
  m.Label("START", 165, 560, 190, 100, 34, TextAlign::Center, white, true, true);
  float bx = 33;
  for (const char* b : {"btn_sound_on", "btn_info", "btn_top_ads", "btn_social"}) {
    m.Picture(b, bx, 700, 0.8f);
    bx += 100;
  }
  m.Picture("btn_settings", 20, 20, 0.7f);
  m.Picture("btn_help", 363, 20, 0.7f);
  m.Picture("ad_banner", 65, 925);
  m.Label("Quenby", 122, 925, 140, 24, 13, TextAlign::Left, white, true, false);
  // Stage page.
  at(1);
  m.Picture("bg_title", 0, 0);
  m.Dim(0, 0, 450, 975, 60);
  m.Picture("img_level_2", 25, 60);
  m.Picture("ribbon_blue", 65, 20);
  m.Label("LEVEL 2", 95, 22, 260, 56, 30, TextAlign::Center, white, true, true);
  // Four columns, 98 apart, and four rows, 100 apart: i = 9 is column 1, row 2, at (135, 530). The
  // sample mixes the states: 0 to 4 are open and cleared, 5 is open but not cleared, and 9 carries
  // the cleared mark on a locked tile. The locked tile is drawn first and the open one goes over
  // it.
  for (int i = 0; i < 16; ++i) {
    float x = 37 + static_cast<float>(i % 4) * 98;
    float y = 330 + static_cast<float>(i / 4) * 100;
    bool unlocked = i < 6;
    bool cleared = i < 5 || i == 9;
    m.Picture("btn_stage_locked", x, y);
    if (unlocked) {
      m.Picture("bg_stage_unlocked", x, y);
      m.Label(std::to_string(i + 1), x, y, 88, 80, 32, TextAlign::Center, white, true, true);
    }
    if (cleared) m.Picture("img_stage_cleared", x + 56, y - 8);
  }
  m.Picture("btn_back", 20, 860, 0.8f);
  // Play screen with a cut-in.
  at(2);
  // Goes straight to the sheet, past the Mock's origin, so the offset of at(2) is worked out again
  // here and must change along with it.
  sheet.Fill(16 + 2 * (screenW + 16), top, screenW, m.S(975), {76, 184, 96}, 255);
  m.Stretched("bg_title", 0, 0, 450, 975);
  m.Picture("img_gauge_bar", 20, 24);
  m.Picture("img_gauge_point", 120, 20);
  m.Picture("btn_pause", 374, 16, 0.6f);
  m.Picture("img_cutin_banner", 0, 380);
  m.Picture("img_oldman_2", 10, 384, 0.62f);
  m.Label("Too slow, young one! My tortoise overtakes like that.", 170, 412, 260, 86, 17,
          TextAlign::Center, ink, true, false);
  m.Picture("joystick_base", 115, 760);
  m.Picture("joystick_knob", 175, 812);
  // Result panel.
  at(3);
  m.Stretched("bg_title", 0, 0, 450, 975);
  m.Dim(0, 0, 450, 975, 150);
  m.Picture("panel_result", 45, 90);
  m.Label("STAGE CLEAR!", 89, 94, 272, 68, 28, TextAlign::Center, white, true, true);
  m.Picture("img_oldman_1", 82, 276, 0.55f);
  m.Picture("img_comment_balloon", 200, 280, 0.6f);
  m.Label("Not bad for a rookie!", 214, 282, 178, 64, 15, TextAlign::Center, ink, true, false);
  m.Picture("btn_next", 115, 450);
  m.Label("NEXT", 125, 450, 140, 74, 26, TextAlign::Center, white, true, true);
  m.Picture("ad_rectangle", 75, 660);
  // Pause panel with the five buttons and a settings panel below.
  at(4);
  m.Stretched("bg_title", 0, 0, 450, 975);
  m.Dim(0, 0, 450, 975, 150);
  m.Sliced("panel", 45, 120, 360, 330);
  m.Picture("ribbon_blue", 65, 90);
  m.Label("PAUSED", 95, 92, 260, 56, 30, TextAlign::Center, white, true, true);
  m.Picture("btn_resume", 177, 200);
  m.Picture("btn_retry", 70, 320, 0.8f);
  m.Picture("btn_skip_stage", 150, 320, 0.8f);
  m.Picture("btn_tutorial", 230, 320, 0.8f);
  m.Picture("btn_home", 310, 320, 0.8f);
  m.Sliced("panel", 45, 520, 360, 360);
  m.Picture("ribbon_blue", 65, 490);
  m.Label("SETTINGS", 95, 492, 260, 56, 28, TextAlign::Center, white, true, true);
  m.Label("Music", 80, 580, 150, 40, 20, TextAlign::Left, ink, true, false);
  m.Picture("toggle_on", 290, 576);
  m.Label("Effects", 80, 640, 150, 40, 20, TextAlign::Left, ink, true, false);
  m.Picture("toggle_off", 290, 636);
  m.Label("Quality", 80, 700, 150, 40, 20, TextAlign::Left, ink, true, false);
  m.Sliced("dropdown", 200, 692, 186, 56);
  m.Label("Beautiful", 214, 692, 130, 56, 18, TextAlign::Left, ink, false, false);
  m.Label("Volume", 80, 770, 150, 40, 20, TextAlign::Left, ink, true, false);
  m.Sliced("slider_track", 80, 820, 290, 24);
  // The fill ends at 80 + 190 = 270, and the knob below is placed by hand around that point; move
  // the two together.
  m.Sliced("slider_fill", 80, 820, 190, 24);
  m.Picture("slider_knob", 248, 810);
}

// The steady clock does not jump when the system's time is set, so a measured span cannot come out
// negative.
double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// Returns 2 for an unknown option or a scale out of range, 1 when a PNG cannot be written and 0
// otherwise. A picture that cannot be drawn does not change the exit code; its label on the sheet
// says so.
int main(int argc, char** argv) {
  std::string out = "contact-sheet.png";
  float scale = 540.0f / 450.0f;  // a 540 x 1170 screen over the 450 x 975 layout
  std::string contentDir = Resources::DefaultContentDir();
  Rgb bg{96, 110, 128};
  std::vector<std::string> only;
  std::string mockOut;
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
      // Cuts the list at commas and skips empty items. For "a,,b*" the ends found are 1, 2 and 5,
      // which gives "a" and "b*"; after the last item, start is one past the size and the loop
      // stops.
      for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = std::min(list.find(',', start), list.size());
        if (end > start) only.push_back(list.substr(start, end - start));
        start = end + 1;
      }
    } else if (a == "--mock") {
      mockOut = argv[i + 1];
    } else if (a == "--width") {
      // Text that is no number reads as 0 and so gives the smallest width, 400.
      sheetWidth = std::max(400, std::atoi(argv[i + 1]));
    } else if (a == "--background") {
      // Red is the top byte, then green, then blue: 606E80 gives 96, 110, 128, the default
      // background.
      unsigned v = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 16));
      bg = {static_cast<int>(v >> 16u), static_cast<int>((v >> 8u) & 255u),
            static_cast<int>(v & 255u)};
    } else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  // Written as a negated range so that NaN is refused as well; text that is no number reads as 0
  // and fails here too.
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
  // Empties the cache so that the workers draw the whole set afresh and the two times can be
  // compared. The cells below ask for the same scale again, after the clock has stopped.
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
  // A cell shares ownership of its pixels, but `info` points into the library's list, so the
  // library must not be loaded again while cells are in use.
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
      // A trailing * makes the rest a prefix: "btn_*" takes btn_start but not img_logo, and a lone
      // * takes everything. Other items must equal the whole name.
      if (!o.empty() && o.back() == '*' ? name.rfind(o.substr(0, o.size() - 1), 0) == 0 : name == o)
        return true;
    }
    return false;
  };
  for (const PictureInfo& info : pictures.pictures()) {
    if (!wanted(info.name)) continue;
    auto image = pictures.RasterizeAtScale(info.name, scale);
    // Narrow pictures still get 120 pixels, to leave room for the name below them.
    int w = std::max(image->width, 120);
    // Starts a new row when the cell and its right margin do not fit. A picture wider than the
    // sheet stays at the start of its row, since x > pad fails there, and its overhang is cut off;
    // without that test it would leave an empty row first.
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
  // The height is known only now that the cells are placed. The text samples get a fixed 1700
  // pixels, so adding samples may call for more; with --only they are left out.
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
      // Moves down by the height the layout measured, so larger sizes do not run into each other.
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
    // The atlas holds coverage alone, so it becomes white pixels with that coverage as alpha, and
    // Draw then shows the glyphs over the background. This is a copy of the atlas as it stands
    // after the samples above.
    atlasImage.width = atlas.width();
    atlasImage.height = atlas.height();
    atlasImage.pixels.resize(static_cast<std::size_t>(atlas.width()) * atlas.height() * 4);
    for (std::size_t i = 0; i < atlas.pixels().size(); ++i) {
      atlasImage.pixels[i * 4 + 0] = 255;
      atlasImage.pixels[i * 4 + 1] = 255;
      atlasImage.pixels[i * 4 + 2] = 255;
      atlasImage.pixels[i * 4 + 3] = atlas.pixels()[i];
    }
    // The paragraph boxes are 220 high and start at ty, which leaves 20 pixels before the atlas.
    int atlasTop = ty + 240;
    sheet.Frame(pad - 1, atlasTop - 1, atlas.width() + 2, atlas.height() + 2, {0, 0, 0});
    sheet.Draw(atlasImage, pad, atlasTop);
  }

  // The contact sheet is written before the mock screens are drawn, so it is kept even when
  // writing those fails.
  if (!PngFile::Write(out, sheet.image())) return 1;
  if (!mockOut.empty()) {
    auto side = [&](float v) { return static_cast<int>(std::lround(v * scale)); };
    // Five screens and six margins across, one screen and two margins down: at scale 1.2 that is
    // 2796 x 1202.
    Sheet screens(16 + 5 * (side(450) + 16), side(975) + 32, bg);
    Mock m(screens, pictures, regular, bold, atlas, scale);
    DrawMocks(screens, m, 16);
    if (!PngFile::Write(mockOut, screens.image())) return 1;
    std::printf("wrote %s\n", mockOut.c_str());
  }
  // Printed last, so with --mock the atlas figures also take in what the mock labels added, and
  // can differ from the atlas drawn on the sheet.
  std::printf("wrote %s (%dx%d); glyph atlas %dx%d with %zu glyphs\n", out.c_str(), sheetWidth,
              sheet.image().height, atlas.width(), atlas.height(), atlas.glyphCount());
  return 0;
}
