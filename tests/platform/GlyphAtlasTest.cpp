// The glyph atlas: packing, the regions the renderer must upload, growth that keeps what was
// drawn, and starting over when it is full at its largest.

#include "platform/render/GlyphAtlas.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Feeds the atlas glyphs of one real face. Get returns a glyph's rectangle and draws it on the
// first request; TakeDirty hands over the area changed since the last call and clears it. When
// room runs out the atlas first grows up to its limit, and rectangles already handed out stay
// valid. At the limit it empties itself and raises generation(), after which older rectangles no
// longer hold.
class GlyphAtlasTest : public WorldTest {
 protected:
  void SetUp() override { ASSERT_TRUE(font.LoadDefault(FontWeight::Regular)); }
  // Right and bottom edges are exclusive, so neighbours may touch: x 0 with width 10 and x 10 do
  // not overlap, because 10 < 10 is false.
  static bool Overlap(const AtlasRect& a, const AtlasRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  }
  // Rows are atlas.width() bytes apart, and that stride changes when the atlas grows. Copying row
  // by row makes the pixels comparable before and after.
  std::vector<std::uint8_t> Copy(const GlyphAtlas& atlas, const AtlasRect& r) {
    std::vector<std::uint8_t> out;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        out.push_back(atlas.pixels()[static_cast<std::size_t>(y) * atlas.width() + x]);
    return out;
  }

  FontRasterizer font;
};

TEST_F(GlyphAtlasTest, PacksGlyphsWithoutOverlapAndReportsWhatChanged) {
  GlyphAtlas atlas(256, 256);
  AtlasRect dirty;
  EXPECT_FALSE(atlas.TakeDirty(dirty));
  std::vector<AtlasRect> rects;
  // The size is part of a glyph's identity: 3 sizes of 26 letters make the 78 glyphs counted
  // below.
  for (int size : {12, 20, 31}) {
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
      AtlasGlyph g;
      ASSERT_TRUE(atlas.Get(font, font.GlyphIndex(c), size, g));
      ASSERT_FALSE(g.rect.empty());
      EXPECT_GE(g.rect.x, 0);
      EXPECT_GE(g.rect.y, 0);
      EXPECT_LE(g.rect.x + g.rect.width, atlas.width());
      EXPECT_LE(g.rect.y + g.rect.height, atlas.height());
      rects.push_back(g.rect);
    }
  }
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j)
      ASSERT_FALSE(Overlap(rects[i], rects[j])) << i << " and " << j;
  // The dirty area is one rectangle around all changes, so it may include pixels that did not
  // change.
  ASSERT_TRUE(atlas.TakeDirty(dirty));
  for (const AtlasRect& r : rects) {
    EXPECT_GE(r.x, dirty.x);
    EXPECT_GE(r.y, dirty.y);
    EXPECT_LE(r.x + r.width, dirty.x + dirty.width);
    EXPECT_LE(r.y + r.height, dirty.y + dirty.height);
  }
  EXPECT_FALSE(atlas.TakeDirty(dirty));
  // Asking again draws nothing new.
  AtlasGlyph again;
  ASSERT_TRUE(atlas.Get(font, font.GlyphIndex(U'A'), 20, again));
  EXPECT_FALSE(atlas.TakeDirty(dirty));
  EXPECT_EQ(atlas.glyphCount(), 78u);
  // A space takes no room.
  AtlasGlyph space;
  ASSERT_TRUE(atlas.Get(font, font.GlyphIndex(U' '), 20, space));
  EXPECT_TRUE(space.rect.empty());
  EXPECT_FALSE(atlas.TakeDirty(dirty));
}

TEST_F(GlyphAtlasTest, GrowsKeepingEveryGlyphWhereItWas) {
  // The first number is the starting side, the second the largest one allowed.
  GlyphAtlas atlas(64, 1024);
  AtlasGlyph first;
  ASSERT_TRUE(atlas.Get(font, font.GlyphIndex(U'W'), 40, first));
  std::vector<std::uint8_t> before = Copy(atlas, first.rect);
  AtlasRect dirty;
  // Takes the first glyph's change away, so the full-size area found at the end can come only from
  // what followed.
  atlas.TakeDirty(dirty);
  for (char32_t c = U'a'; c <= U'z'; ++c) {
    AtlasGlyph g;
    ASSERT_TRUE(atlas.Get(font, font.GlyphIndex(c), 40, g));
  }
  EXPECT_GT(atlas.width(), 64);
  EXPECT_EQ(atlas.pixels().size(), static_cast<std::size_t>(atlas.width()) * atlas.height());
  // Growing must leave the generation alone, or users would drop rectangles that are still right.
  EXPECT_EQ(atlas.generation(), 0u);
  AtlasGlyph w;
  ASSERT_TRUE(atlas.Get(font, font.GlyphIndex(U'W'), 40, w));
  EXPECT_EQ(w.rect.x, first.rect.x);
  EXPECT_EQ(w.rect.y, first.rect.y);
  EXPECT_EQ(Copy(atlas, w.rect), before);
  // After growing the texture is new: all of it goes up.
  ASSERT_TRUE(atlas.TakeDirty(dirty));
  EXPECT_EQ(dirty.x, 0);
  EXPECT_EQ(dirty.y, 0);
  EXPECT_EQ(dirty.width, atlas.width());
  EXPECT_EQ(dirty.height, atlas.height());
}

TEST_F(GlyphAtlasTest, StartsOverWhenFullAtItsLargestSize) {
  GlyphAtlas atlas(64, 128);
  std::uint32_t generation = atlas.generation();
  int drawn = 0;
  // Both loops watch the generation, so drawing stops right after the glyph that made the atlas
  // start over.
  for (int size = 30; size < 90 && atlas.generation() == generation; size += 4) {
    for (char32_t c = U'A'; c <= U'Z' && atlas.generation() == generation; ++c) {
      AtlasGlyph g;
      // Get succeeds even on the call that empties the atlas: the glyph that found no room goes
      // into the fresh one.
      ASSERT_TRUE(atlas.Get(font, font.GlyphIndex(c), size, g));
      ++drawn;
    }
  }
  EXPECT_EQ(atlas.generation(), generation + 1);
  EXPECT_EQ(atlas.width(), 128);
  EXPECT_LE(atlas.glyphCount(), 2u);  // only what came after the fresh start
  // Guards against an atlas that starts over at once without having filled up.
  EXPECT_GT(drawn, 3);
  // A glyph bigger than the largest atlas is refused, not a crash.
  GlyphAtlas tiny(16, 16);
  AtlasGlyph g;
  // Starting over cannot help here, since the glyph is larger than the whole 16 by 16 atlas.
  EXPECT_FALSE(tiny.Get(font, font.GlyphIndex(U'W'), 200, g));
  FontRasterizer none;
  // A face that was not loaded has nothing to draw, so Get reports failure for it too.
  EXPECT_FALSE(tiny.Get(none, 1, 20, g));
}

}  // namespace
}  // namespace meander::test
