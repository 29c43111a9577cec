/*
 * Turns a string into glyph rectangles in two stages that share the object's scratch arrays. Break
 * decodes the text, finds a glyph and an advance for each codepoint and fills lines_ with index
 * ranges; Place walks those ranges, fetches the glyphs from the atlas and pushes one quad for each
 * visible one. Measure stops after the first stage, so it needs no atlas. Place reads the size,
 * metrics and arrays the last Break left behind, so Layout runs them back to back with the same
 * font and style.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Utf8.h"

namespace meander {

namespace {
bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}
bool IsHiddenBreak(char32_t c) {
  return c == U'\n';
}
// A carriage return keeps its slot, so the arrays stay parallel, but it has no width and no quad:
// "\r\n" breaks a line once.
bool Skipped(char32_t c) {
  return c == U'\r';
}
}  // namespace

TextExtent TextLayout::Break(const FontRasterizer& font, std::string_view text,
                             const TextStyle& style) {
  pixelSize_ = std::max(1.0f, std::round(style.pixelSize));
  metrics_ = font.Metrics(pixelSize_);
  Utf8::Decode(text, codepoints_);
  std::size_t n = codepoints_.size();
  glyphs_.resize(n);
  advances_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = codepoints_[i];
    bool invisible = IsHiddenBreak(c) || Skipped(c);
    // A tab is drawn and measured as one space.
    glyphs_[i] = invisible ? 0 : font.GlyphIndex(c == U'\t' ? U' ' : c);
    advances_[i] = invisible ? 0.0f : font.Advance(glyphs_[i], pixelSize_);
  }
  // The advance of glyph i including its kerning against the previous glyph of its line.
  auto step = [&](std::size_t i, std::size_t lineBegin) {
    float a = advances_[i];
    // The first glyph of a line has no neighbour to kern against, so a glyph's step depends on
    // where its line begins.
    if (i > lineBegin && !Skipped(codepoints_[i]) && !Skipped(codepoints_[i - 1]))
      a += font.Kerning(glyphs_[i - 1], glyphs_[i], pixelSize_);
    return a;
  };
  auto widthOf = [&](std::size_t begin, std::size_t end) {
    float w = 0.0f;
    for (std::size_t i = begin; i < end; ++i)
      w += step(i, begin);
    return w;
  };
  auto emit = [&](std::size_t begin, std::size_t end) {
    // A line of spaces alone shrinks to an empty range of width 0 but still counts as a line.
    while (end > begin && (IsSpace(codepoints_[end - 1]) || Skipped(codepoints_[end - 1])))
      --end;
    lines_.push_back({begin, end, widthOf(begin, end)});
  };

  lines_.clear();
  float wrap = style.wrapWidth;
  std::size_t lineBegin = 0;
  std::size_t breakAt = 0;  // where the next line would start if broken here; 0: nowhere yet
  float x = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = codepoints_[i];
    if (IsHiddenBreak(c)) {
      emit(lineBegin, i);
      lineBegin = i + 1;
      breakAt = 0;
      x = 0.0f;
      continue;
    }
    float a = step(i, lineBegin);
    // Spaces never cause a wrap, they hang past the edge and emit trims them. Requiring i >
    // lineBegin leaves at least one codepoint on each line, so a width narrower than a glyph still
    // makes progress.
    if (wrap > 0.0f && !IsSpace(c) && !Skipped(c) && i > lineBegin && x + a > wrap) {
      if (breakAt > lineBegin) {
        emit(lineBegin, breakAt);
        lineBegin = breakAt;
        // The glyphs from the break up to i have moved to the new line, so their width is measured
        // again from its start.
        x = widthOf(lineBegin, i);
      } else {
        // One word wider than the line: split it here.
        emit(lineBegin, i);
        lineBegin = i;
        x = 0.0f;
      }
      breakAt = 0;
      // If i now starts the line, its kerning against the previous glyph no longer applies.
      a = step(i, lineBegin);
    }
    x += a;
    if (IsSpace(c) || c == U'-') breakAt = i + 1;
  }
  // Text ending in '\n' gets a last empty line here: "ab\n" gives two lines. Empty text gives
  // none, and its height stays 0.
  if (n > 0) emit(lineBegin, n);

  TextExtent extent;
  extent.lineCount = static_cast<int>(lines_.size());
  for (const Line& l : lines_)
    extent.width = std::max(extent.width, l.width);
  if (extent.lineCount > 0) {
    // With ascent 20, descent -5, line height 30 and spacing 1, three lines are 25 + 2 * 30 = 85
    // pixels high.
    extent.height =
        (metrics_.ascent - metrics_.descent) +
        static_cast<float>(extent.lineCount - 1) * metrics_.lineHeight * style.lineSpacing;
  }
  return extent;
}

TextExtent TextLayout::Measure(const FontRasterizer& font, std::string_view text,
                               const TextStyle& style) {
  return Break(font, text, style);
}

void TextLayout::Layout(const FontRasterizer& font, GlyphAtlas& atlas, std::string_view text,
                        const TextStyle& style, float boxWidth, float boxHeight, TextBlock& out) {
  TextExtent extent = Break(font, text, style);
  // If the atlas had to start over part-way, the glyphs placed before are gone: once more.
  if (!Place(font, atlas, style, extent, boxWidth, boxHeight, out))
    Place(font, atlas, style, extent, boxWidth, boxHeight, out);
}

bool TextLayout::Place(const FontRasterizer& font, GlyphAtlas& atlas, const TextStyle& style,
                       const TextExtent& extent, float boxWidth, float boxHeight, TextBlock& out) {
  out.quads.clear();
  out.extent = extent;
  // Noted before any glyph is fetched, so that a restart of the atlas during the loop shows up as
  // a difference.
  out.atlasGeneration = atlas.generation();
  float boxW = boxWidth > 0.0f ? boxWidth : extent.width;
  float boxH = boxHeight > 0.0f ? boxHeight : extent.height;
  float top = 0.0f;
  if (style.verticalAlign == TextVerticalAlign::Middle) top = (boxH - extent.height) * 0.5f;
  if (style.verticalAlign == TextVerticalAlign::Bottom) top = boxH - extent.height;
  top = std::round(top);
  // Glyphs are drawn at most at the atlas's largest size and scaled beyond it.
  int rasterSize = std::min(static_cast<int>(pixelSize_), GlyphAtlas::kMaxGlyphPixels);
  // Stays 1 up to the atlas's limit; text at twice the limit gets 2, which stretches both the
  // bitmaps and their offsets.
  float scale = pixelSize_ / static_cast<float>(rasterSize);
  float lineStep = metrics_.lineHeight * style.lineSpacing;
  for (std::size_t li = 0; li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    float left = 0.0f;
    if (style.align == TextAlign::Center) left = (boxW - line.width) * 0.5f;
    if (style.align == TextAlign::Right) left = boxW - line.width;
    left = std::round(left);
    float baseline = std::round(top + metrics_.ascent + static_cast<float>(li) * lineStep);
    float pen = 0.0f;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      if (Skipped(codepoints_[i])) continue;
      // Repeats the kerning rule of Break's step, so the pen ends at the width the alignment was
      // worked out from.
      if (i > line.begin && !Skipped(codepoints_[i - 1]))
        pen += font.Kerning(glyphs_[i - 1], glyphs_[i], pixelSize_);
      AtlasGlyph g;
      if (!IsSpace(codepoints_[i]) && atlas.Get(font, glyphs_[i], rasterSize, g) &&
          !g.rect.empty()) {
        if (atlas.generation() != out.atlasGeneration) return false;
        float x = std::round(left + pen) + static_cast<float>(g.offsetX) * scale;
        float y = baseline + static_cast<float>(g.offsetY) * scale;
        out.quads.push_back({x, y, x + static_cast<float>(g.rect.width) * scale,
                             y + static_cast<float>(g.rect.height) * scale, g.rect});
      }
      pen += advances_[i];
    }
  }
  return true;
}

}  // namespace meander
