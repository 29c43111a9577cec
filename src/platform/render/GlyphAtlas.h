#pragma once
// A single-channel (A8) texture atlas of glyph coverage, filled on demand as text asks for
// glyphs at a pixel size. The renderer uploads what changed: TakeDirty() gives the region
// written since the last call (the whole atlas after it grew), and width()/height() give the
// texture's size, which only ever grows. When the atlas is at its largest and full it starts
// over empty and bumps generation(): text laid out before then must be laid out again.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/FontRasterizer.h"

namespace meander {

/// A rectangle of atlas pixels.
struct AtlasRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
};

/// Where a glyph's coverage sits in the atlas, and its placement relative to the pen on the
/// baseline (pixels, y down). An empty glyph (space) has a 0 x 0 rectangle.
struct AtlasGlyph {
  AtlasRect rect;
  int offsetX = 0;
  int offsetY = 0;
};

class GlyphAtlas {
 public:
  /// Largest pixel size a glyph is drawn at; bigger text scales these glyphs up.
  static constexpr int kMaxGlyphPixels = 256;

  /// An empty atlas of `initialSize` squared pixels that may grow, doubling, to `maxSize`.
  explicit GlyphAtlas(int initialSize = 256, int maxSize = 2048);

  /// The glyph `glyph` of `font` at the whole pixel size `pixelSize` (clamped to
  /// 1..kMaxGlyphPixels), drawn into the atlas the first time it is asked for. False when the
  /// font has no face loaded or the glyph cannot fit even in an empty atlas.
  bool Get(const FontRasterizer& font, int glyph, int pixelSize, AtlasGlyph& out);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Coverage bytes, width() a row, top row first.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// The region written since the last call, and clears it; false when nothing changed.
  bool TakeDirty(AtlasRect& out);
  /// Bumped whenever the atlas starts over empty; glyph rectangles from before are stale.
  std::uint32_t generation() const { return generation_; }
  std::size_t glyphCount() const { return glyphs_.size(); }

  /// Empties the atlas (keeping its size) and bumps the generation.
  void Clear();

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
  };
  bool Place(int w, int h, AtlasRect& out);
  bool Grow();
  void MarkDirty(const AtlasRect& r);

  int width_;
  int height_;
  int maxSize_;
  std::vector<std::uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
  AtlasRect dirty_;
  std::uint32_t generation_ = 0;
  GlyphBitmap scratch_;
};

}  // namespace meander
