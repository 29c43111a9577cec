#pragma once
// One TrueType font face (stb_truetype): metrics, glyph lookup, advances, kerning and glyph
// coverage bitmaps at any pixel size. Sizes are em sizes in pixels, as a CSS font-size is.
// The game uses DejaVu Sans from Debian's fonts-dejavu-core, found on the system at run time
// (or shipped in the content's data/fonts where there are no system fonts, as on the web).
//
// A face is used on one thread at a time. It is move-only; its id stays with the moved face.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace meander {

enum class FontWeight { Regular, Bold };

/// Vertical metrics at a pixel size; ascent above the baseline is positive, descent negative.
struct FontMetrics {
  float ascent = 0.0f;
  float descent = 0.0f;
  float lineGap = 0.0f;
  /// Baseline to baseline: ascent - descent + lineGap.
  float lineHeight = 0.0f;
};

/// A glyph's coverage (one byte a pixel, top row first) and where it sits relative to the pen
/// on the baseline, in pixels, y growing downwards.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int offsetX = 0;
  int offsetY = 0;
  std::vector<std::uint8_t> coverage;
};

class FontRasterizer {
 public:
  FontRasterizer();
  ~FontRasterizer();
  FontRasterizer(FontRasterizer&&) noexcept;
  FontRasterizer& operator=(FontRasterizer&&) noexcept;

  /// The file names tried first for each weight.
  static const char* DefaultFileName(FontWeight weight);
  /// The path of the game's font for `weight`: the same file in the content directory's
  /// data/fonts first, then Debian's DejaVu location, then a search of data/fonts and the usual
  /// font folders for the same file, then other common sans faces (the regular face stands in
  /// for a missing bold). Empty, with one error line, when none exists.
  static std::string FindDefaultFile(FontWeight weight);

  /// Loads a TrueType file; false (logged, face left empty) when it cannot be read or parsed.
  bool LoadFile(const std::string& path);
  /// Loads a TrueType font from memory; false (logged) when it is not one.
  bool LoadMemory(std::vector<std::uint8_t> data, std::string label = "font in memory");
  /// LoadFile(FindDefaultFile(weight)).
  bool LoadDefault(FontWeight weight);

  bool loaded() const;
  /// A number unique to this face among all faces of the run (the glyph atlas keys by it).
  std::uint32_t id() const { return id_; }
  /// The file or label this face was loaded from.
  const std::string& source() const { return source_; }

  FontMetrics Metrics(float pixelSize) const;
  /// The glyph for a code point; 0 (the font's missing-glyph box) when the font lacks it.
  int GlyphIndex(char32_t codepoint) const;
  /// Horizontal advance of `glyph` in pixels.
  float Advance(int glyph, float pixelSize) const;
  /// Kerning adjustment in pixels between two glyphs set side by side (negative pulls closer).
  float Kerning(int left, int right, float pixelSize) const;
  /// Draws `glyph` into `out`; an empty glyph (space) gives a 0 x 0 bitmap. False when no font.
  bool RasterizeGlyph(int glyph, float pixelSize, GlyphBitmap& out) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::uint32_t id_ = 0;
  std::string source_;
};

}  // namespace meander
