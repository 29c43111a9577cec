#pragma once
// Lays out UTF-8 text in one font and size into glyph quads: kerning between neighbours, word
// wrap within a width (at spaces and after hyphens; a word longer than the width is split),
// hard line breaks at '\n', and alignment of each line within a box. The result is
// renderer-agnostic: rectangles in pixels relative to the box's top-left corner (y growing
// downwards) and the atlas pixels each one shows.
//
// Laying out reuses the object's scratch buffers and the caller's TextBlock, so laying out the
// same kinds of text again allocates nothing. Lay out when the text, style or box changes, or
// when the atlas generation differs from TextBlock::atlasGeneration.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/FontRasterizer.h"
#include "platform/render/GlyphAtlas.h"

namespace meander {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float pixelSize = 24.0f;  // em size in pixels; rounded to whole pixels for crisp glyphs
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  float wrapWidth = 0.0f;    // pixels; 0 or less: lines break only at '\n'
  float lineSpacing = 1.0f;  // multiple of the font's line height
};

/// One glyph to draw: its rectangle in the box (pixels, y down) and its atlas pixels.
struct GlyphQuad {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  AtlasRect atlas;
};

/// Measured extent of laid-out text.
struct TextExtent {
  float width = 0.0f;   // widest line, trailing spaces not counted
  float height = 0.0f;  // first line's ascent to the last line's descent
  int lineCount = 0;
};

struct TextBlock {
  std::vector<GlyphQuad> quads;
  TextExtent extent;
  /// The atlas generation the quads refer to.
  std::uint32_t atlasGeneration = 0;
};

class TextLayout {
 public:
  /// Size of `text` laid out with `style`, without drawing any glyph.
  TextExtent Measure(const FontRasterizer& font, std::string_view text, const TextStyle& style);

  /// Lays out `text` in a box of `boxWidth` x `boxHeight` pixels (0 or less: the text's own
  /// width or height), drawing missing glyphs into `atlas`. `out` is overwritten.
  void Layout(const FontRasterizer& font, GlyphAtlas& atlas, std::string_view text,
              const TextStyle& style, float boxWidth, float boxHeight, TextBlock& out);

 private:
  struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // exclusive, trailing spaces dropped
    float width = 0.0f;
  };
  // Decodes, shapes and breaks `text` into lines_.
  TextExtent Break(const FontRasterizer& font, std::string_view text, const TextStyle& style);
  bool Place(const FontRasterizer& font, GlyphAtlas& atlas, const TextStyle& style,
             const TextExtent& extent, float boxWidth, float boxHeight, TextBlock& out);

  std::vector<char32_t> codepoints_;
  std::vector<int> glyphs_;
  std::vector<float> advances_;
  std::vector<Line> lines_;
  float pixelSize_ = 0.0f;
  FontMetrics metrics_;
};

}  // namespace meander
