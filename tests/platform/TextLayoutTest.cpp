// Laying out text: measuring, kerning, wrapping, hard breaks, alignment in a box, characters
// beyond ASCII, very large text, and layouts that must be redone when the atlas starts over.

#include "platform/render/TextLayout.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Strings are laid out with the default regular font, and the resulting sizes and quads are
// compared with the font's own metrics or with a second layout. Measure needs no atlas and gives
// only the extent. Layout also places glyphs in an atlas and replaces the contents of the caller's
// block with one quad for each drawn glyph, so a block can be used again. Those quads hold atlas
// positions, which are good only for the atlas generation stored in the block.
class TextLayoutTest : public WorldTest {
 protected:
  void SetUp() override { ASSERT_TRUE(font.LoadDefault(FontWeight::Regular)); }
  TextStyle Style(float size, float wrap = 0.0f, TextAlign align = TextAlign::Left) {
    TextStyle s;
    s.pixelSize = size;
    s.wrapWidth = wrap;
    s.align = align;
    return s;
  }
  // The advance of one glyph by itself, without kerning.
  float Adv(char32_t c, float size) { return font.Advance(font.GlyphIndex(c), size); }
  static float Left(const TextBlock& b) {
    // Starting far outside the text lets the first quad set the edge; a block without quads
    // returns this start value.
    float x = 1e9f;
    for (const GlyphQuad& q : b.quads)
      x = std::min(x, q.x0);
    return x;
  }
  static float Right(const TextBlock& b) {
    float x = -1e9f;
    for (const GlyphQuad& q : b.quads)
      x = std::max(x, q.x1);
    return x;
  }

  FontRasterizer font;
  GlyphAtlas atlas;
  TextLayout layout;
  TextBlock block;
};

TEST_F(TextLayoutTest, MeasuresAdvancesWithKerningAndMatchesTheLayout) {
  TextExtent ab = layout.Measure(font, "AB", Style(32));
  EXPECT_NEAR(ab.width,
              Adv(U'A', 32) + Adv(U'B', 32) +
                  font.Kerning(font.GlyphIndex(U'A'), font.GlyphIndex(U'B'), 32),
              0.01);
  EXPECT_EQ(ab.lineCount, 1);
  FontMetrics m = font.Metrics(32);
  // Descent is subtracted because it is negative below the baseline.
  EXPECT_NEAR(ab.height, m.ascent - m.descent, 0.01);
  // Kerning pulls the pair together, in the measure and in the quads.
  TextExtent av = layout.Measure(font, "AV", Style(32));
  EXPECT_LT(av.width, Adv(U'A', 32) + Adv(U'V', 32) - 1.0f);
  layout.Layout(font, atlas, "AV", Style(32), 0, 0, block);
  ASSERT_EQ(block.quads.size(), 2u);
  TextBlock apart;
  layout.Layout(font, atlas, "A", Style(32), 0, 0, apart);
  GlyphAtlas other;
  TextBlock vAlone;
  layout.Layout(font, other, "V", Style(32), 0, 0, vAlone);
  // A glyph's ink does not start exactly at its pen position. Taking away the x0 of a "V" laid out
  // alone at the origin leaves how far the pen moved past "A". Since quads sit on whole pixels,
  // the check below rounds the expected move and allows one pixel.
  float vOffset = block.quads[1].x0 - vAlone.quads[0].x0;
  EXPECT_NEAR(
      vOffset,
      std::round(Adv(U'A', 32) + font.Kerning(font.GlyphIndex(U'A'), font.GlyphIndex(U'V'), 32)),
      1.0);
  EXPECT_NEAR(block.extent.width, av.width, 0.01);
  // Trailing spaces do not count; leading ones do.
  EXPECT_NEAR(layout.Measure(font, "AB   ", Style(32)).width, ab.width, 0.01);
  EXPECT_GT(layout.Measure(font, "  AB", Style(32)).width, ab.width + 1.0f);
  TextExtent empty = layout.Measure(font, "", Style(32));
  // Empty text has no line at all, unlike "one\n" in the wrapping test, which has two.
  EXPECT_EQ(empty.lineCount, 0);
  EXPECT_EQ(empty.width, 0.0f);
  EXPECT_EQ(empty.height, 0.0f);
}

TEST_F(TextLayoutTest, WrapsAtSpacesSplitsLongWordsAndBreaksAtNewlines) {
  const float size = 20;
  const std::string text = "the quick brown fox jumps over the lazy dog";
  // Wrap widths are derived from measured text, so most cases do not depend on the exact widths of
  // the font.
  float full = layout.Measure(font, text, Style(size)).width;
  float word = layout.Measure(font, "aaaa", Style(size)).width;
  // A wrap of 0 means no limit. A blank line counts, so "one\ntwo\n\nfour" has four lines, and
  // "\r\n" is a single break. The hyphen case is as wide as "well-kno", so the whole word cannot
  // stay on one line.
  const struct {
    const char* label;
    std::string text;
    float wrap;
    int lines;
  } cases[] = {
      {"no wrap", text, 0.0f, 1},
      {"wide enough", text, full + 1.0f, 1},
      {"half", text, full / 2.0f + 20.0f, 2},
      {"one word a line", "aaaa aaaa aaaa aaaa", word + 1.0f, 4},
      {"newlines", "one\ntwo\n\nfour", 0.0f, 4},
      {"trailing newline", "one\n", 0.0f, 2},
      {"crlf", "one\r\ntwo", 0.0f, 2},
      {"long word", "abcdefghijklmnopqrstuvwxyz", 60.0f, 6},
      {"hyphen", "well-known", layout.Measure(font, "well-kno", Style(size)).width, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    layout.Layout(font, atlas, c.text, Style(size, c.wrap), 0, 0, block);
    EXPECT_EQ(block.extent.lineCount, c.lines);
    // Measure and Layout must break the text alike, or a box sized from one would not fit the
    // other.
    EXPECT_EQ(layout.Measure(font, c.text, Style(size, c.wrap)).lineCount, c.lines);
    if (c.wrap > 0.0f) {
      EXPECT_LE(block.extent.width, c.wrap + 0.01f);
      EXPECT_LE(Right(block), c.wrap + 2.0f);  // a glyph may overhang its advance a little
    }
    FontMetrics m = font.Metrics(size);
    // The first line takes ascent minus descent and each further one adds a line height: four
    // lines need three.
    EXPECT_NEAR(block.extent.height, (m.ascent - m.descent) + (c.lines - 1) * m.lineHeight, 0.01);
  }
  // Each line's first glyph starts at the left edge: spaces at a break are dropped.
  layout.Layout(font, atlas, "aaa bbb",
                Style(size, layout.Measure(font, "aaa b", Style(size)).width), 0, 0, block);
  // The width fits "aaa b" but not "aaa bbb", so the break falls at the space. That space has no
  // quad, which leaves six, and quads[3] is the first "b".
  ASSERT_EQ(block.extent.lineCount, 2);
  ASSERT_EQ(block.quads.size(), 6u);
  EXPECT_NEAR(block.quads[3].x0, block.quads[0].x0, 1.0f);
  // y grows downward, so the second line has the larger y0.
  EXPECT_GT(block.quads[3].y0, block.quads[0].y0 + 10.0f);
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
  const float box = 300;
  const float boxHeight = 200;
  TextExtent e = layout.Measure(font, "Stage 12", Style(24));
  TextBlock left;
  TextBlock centre;
  TextBlock right;
  layout.Layout(font, atlas, "Stage 12", Style(24, 0, TextAlign::Left), box, boxHeight, left);
  layout.Layout(font, atlas, "Stage 12", Style(24, 0, TextAlign::Center), box, boxHeight, centre);
  layout.Layout(font, atlas, "Stage 12", Style(24, 0, TextAlign::Right), box, boxHeight, right);
  // Comparing with the left-aligned block cancels the offset of the first glyph's ink: centring
  // moves the text by half the free width, right alignment by all of it.
  EXPECT_NEAR(Left(centre) - Left(left), std::round((box - e.width) / 2), 1.0);
  EXPECT_NEAR(Left(right) - Left(left), std::round(box - e.width), 1.0);
  EXPECT_LE(Right(right), box + 2.0f);
  // Lines of different lengths are centred one by one.
  layout.Layout(font, atlas, "a\nwide line", Style(24, 0, TextAlign::Center), box, 0, block);
  // One "a" and the eight letters of "wide line" make nine quads; the space and the newline have
  // none. quads[0] is therefore the whole first line.
  ASSERT_EQ(block.quads.size(), 9u);
  float aWidth = block.quads[0].x1 - block.quads[0].x0;
  float aMiddle = (block.quads[0].x0 + block.quads[0].x1) / 2;
  EXPECT_NEAR(aMiddle, box / 2, aWidth);
  // Vertical alignment moves the whole block.
  TextStyle s = Style(24);
  s.verticalAlign = TextVerticalAlign::Middle;
  TextBlock middle;
  layout.Layout(font, atlas, "Stage 12", s, box, boxHeight, middle);
  s.verticalAlign = TextVerticalAlign::Bottom;
  TextBlock bottom;
  layout.Layout(font, atlas, "Stage 12", s, box, boxHeight, bottom);
  // The free height is shared out like the free width: half of it above the text for Middle, all
  // of it for Bottom.
  EXPECT_NEAR(middle.quads[0].y0 - left.quads[0].y0, std::round((boxHeight - e.height) / 2), 1.0);
  EXPECT_NEAR(bottom.quads[0].y0 - left.quads[0].y0, std::round(boxHeight - e.height), 1.0);
}

TEST_F(TextLayoutTest, DrawsCharactersBeyondAsciiAndSkipsSpaces) {
  layout.Layout(font, atlas, "Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0", Style(28), 0, 0, block);
  ASSERT_EQ(block.quads.size(), 8u);  // the space has no quad
  TextBlock plain;
  // In both texts the fourth glyph is the one to compare, so index 3 is "é" in one and "e" in the
  // other. The check below folds the atlas x and y into one number to compare positions.
  layout.Layout(font, atlas, "Cafe", Style(28), 0, 0, plain);
  // é is its own glyph, taller than e because of the accent.
  EXPECT_NE(block.quads[3].atlas.x + block.quads[3].atlas.y * 4096,
            plain.quads[3].atlas.x + plain.quads[3].atlas.y * 4096);
  // The accent reaches higher, which means a smaller y0.
  EXPECT_LT(block.quads[3].y0, plain.quads[3].y0 - 2.0f);
  // Malformed bytes become the replacement mark, not lost text.
  layout.Layout(font, atlas, "a\xFFz", Style(28), 0, 0, block);
  EXPECT_EQ(block.quads.size(), 3u);
}

TEST_F(TextLayoutTest, GlyphsSitOnWholePixelsAndHugeTextScalesItsGlyphs) {
  // A fractional size gives advances that are not whole, so the edges land on whole pixels only
  // through rounding.
  layout.Layout(font, atlas, "Hello, meander!", Style(23.6f), 0, 0, block);
  for (const GlyphQuad& q : block.quads) {
    EXPECT_EQ(q.x0, std::round(q.x0));
    EXPECT_EQ(q.y0, std::round(q.y0));
    EXPECT_EQ(q.x1 - q.x0, static_cast<float>(q.atlas.width));  // one texel a pixel: crisp
  }
  TextBlock big;
  layout.Layout(font, atlas, "H", Style(512), 0, 0, big);
  TextBlock atLimit;
  layout.Layout(font, atlas, "H", Style(256), 0, 0, atLimit);
  ASSERT_EQ(big.quads.size(), 1u);
  ASSERT_EQ(atLimit.quads.size(), 1u);
  // Both sizes use a glyph image of the same width; at 512 the quad is stretched to twice the size
  // of the one at 256.
  EXPECT_EQ(big.quads[0].atlas.width, atLimit.quads[0].atlas.width);
  EXPECT_NEAR(big.quads[0].x1 - big.quads[0].x0, 2.0f * (atLimit.quads[0].x1 - atLimit.quads[0].x0),
              0.01);
  EXPECT_NEAR(big.extent.height, 2.0f * atLimit.extent.height, 0.5);
}

TEST_F(TextLayoutTest, ALayoutThatOutgrowsTheAtlasIsRedoneAgainstTheFreshAtlas) {
  GlyphAtlas small(64, 128);
  // Fill the atlas nearly full, then lay out text that cannot fit alongside.
  TextBlock filler;
  layout.Layout(font, small, "ABCDEFGHIJ", Style(40), 0, 0, filler);
  // The generation rises when the atlas starts over, and from then on the quads in filler no
  // longer match its pixels.
  std::uint32_t before = small.generation();
  layout.Layout(font, small, "KLMNOPQ", Style(44), 0, 0, block);
  EXPECT_GT(small.generation(), before);
  EXPECT_EQ(block.atlasGeneration, small.generation());
  // All seven letters must be there, including those placed before the atlas ran out of room.
  ASSERT_EQ(block.quads.size(), 7u);
  // Every quad points at coverage that is really there now.
  for (const GlyphQuad& q : block.quads) {
    // Coverage is summed over the quad's rectangle, row by row; a sum of zero would mean it points
    // at an empty area.
    int ink = 0;
    for (int y = q.atlas.y; y < q.atlas.y + q.atlas.height; ++y)
      for (int x = q.atlas.x; x < q.atlas.x + q.atlas.width; ++x)
        ink += small.pixels()[static_cast<std::size_t>(y) * small.width() + x];
    EXPECT_GT(ink, 0);
  }
}

TEST_F(TextLayoutTest, WithoutAFontNothingIsDrawn) {
  FontRasterizer none;
  // This rasterizer never loaded a font; even with a box to align in, the layout has to come out
  // empty and the width zero.
  layout.Layout(none, atlas, "hello", Style(20), 100, 40, block);
  EXPECT_TRUE(block.quads.empty());
  EXPECT_EQ(layout.Measure(none, "hello", Style(20)).width, 0.0f);
}

}  // namespace
}  // namespace meander::test
