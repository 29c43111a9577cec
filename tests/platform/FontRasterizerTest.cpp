// The game's font: found with the content or on the system, metrics, glyphs, kerning, and fonts
// that cannot be loaded.

#include <filesystem>

#include "platform/render/FontRasterizer.h"
#include "platform/resources/Resources.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Runs FontRasterizer on real font files: a test finds or loads a face, then reads metrics, glyph
// indices and coverage bitmaps back from it. The pixel size is an argument of each query, so one
// loaded face serves several sizes. The captured log counts as a result too: a search that
// succeeds leaves no warning or error, and a failed load leaves exactly one error. The regular and
// bold faces must be installed on the machine for these tests to pass.
class FontRasterizerTest : public WorldTest {};

TEST_F(FontRasterizerTest, FindsAndLoadsDejaVuFromTheSystem) {
  for (FontWeight weight : {FontWeight::Regular, FontWeight::Bold}) {
    std::string path = FontRasterizer::FindDefaultFile(weight);
    ASSERT_FALSE(path.empty()) << "fonts-dejavu-core is a dependency (scripts/install-deps)";
    // Checks the file name and not the folder, since systems install fonts in different places.
    EXPECT_NE(path.find(FontRasterizer::DefaultFileName(weight)), std::string::npos);
    FontRasterizer font;
    ASSERT_TRUE(font.LoadFile(path));
    EXPECT_TRUE(font.loaded());
    EXPECT_EQ(font.source(), path);
  }
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(FontRasterizerTest, PrefersTheFontsShippedWithTheContent) {
  // A content directory with only the regular face of its own (the web ships both; a content
  // folder without one of them falls back to the system's for it).
  TempDir content;
  const std::filesystem::path fonts = std::filesystem::path(content.path()) / "data/fonts";
  std::filesystem::create_directories(fonts);
  // Both system paths are taken before SetContentDir, because afterwards the same call may answer
  // with the content's own copy.
  const std::string system = FontRasterizer::FindDefaultFile(FontWeight::Regular);
  ASSERT_FALSE(system.empty());
  // Copying the regular face alone makes the two weights take different routes: regular stops at
  // the content, bold has to fall through to the system.
  std::filesystem::copy_file(system, fonts / FontRasterizer::DefaultFileName(FontWeight::Regular));
  const std::string systemBold = FontRasterizer::FindDefaultFile(FontWeight::Bold);
  Resources::SetContentDir(content.path());
  EXPECT_EQ(FontRasterizer::FindDefaultFile(FontWeight::Regular),
            (fonts / FontRasterizer::DefaultFileName(FontWeight::Regular)).string());
  EXPECT_EQ(FontRasterizer::FindDefaultFile(FontWeight::Bold), systemBold);
  FontRasterizer font;
  EXPECT_TRUE(font.LoadDefault(FontWeight::Regular));
  // LoadDefault has to follow the same search as FindDefaultFile, which source() shows.
  EXPECT_EQ(font.source(), (fonts / FontRasterizer::DefaultFileName(FontWeight::Regular)).string());
  // Without data/fonts, the system's as before.
  std::filesystem::remove_all(fonts);
  // The search looks at the disk again on each call: removing the folder is enough to change the
  // answer, with no second SetContentDir.
  EXPECT_EQ(FontRasterizer::FindDefaultFile(FontWeight::Regular), system);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(FontRasterizerTest, MetricsGlyphsAndKerningScaleWithTheSize) {
  FontRasterizer font;
  ASSERT_TRUE(font.LoadDefault(FontWeight::Regular));
  FontMetrics small = font.Metrics(20);
  FontMetrics large = font.Metrics(40);
  EXPECT_GT(small.ascent, 0.0f);
  EXPECT_LT(small.descent, 0.0f);
  // Descent is negative, so subtracting it adds to the height: ascent 18, descent -5 and gap 1
  // would give 18 + 5 + 1 = 24.
  EXPECT_FLOAT_EQ(small.lineHeight, small.ascent - small.descent + small.lineGap);
  EXPECT_NEAR(large.ascent, 2.0f * small.ascent, 1e-3);

  int a = font.GlyphIndex(U'A');
  int v = font.GlyphIndex(U'V');
  // Index 0 is the missing-glyph box, so a character the font has must map to something else.
  EXPECT_NE(a, 0);
  EXPECT_NE(font.GlyphIndex(0xE9), font.GlyphIndex(U'e'));  // é has its own glyph
  EXPECT_EQ(font.GlyphIndex(0x10FFFD), 0);                  // none: the missing-glyph box
  EXPECT_NEAR(font.Advance(a, 40), 2.0f * font.Advance(a, 20), 1e-3);
  // Classic pairs pull together.
  for (const char* pair : {"AV", "To", "LT", "Yo"}) {
    SCOPED_TRACE(pair);
    // The order matters: the first index is the left glyph of the pair, the second the right one.
    float k = font.Kerning(font.GlyphIndex(static_cast<char32_t>(pair[0])),
                           font.GlyphIndex(static_cast<char32_t>(pair[1])), 40);
    EXPECT_LT(k, -1.0f);
  }
  EXPECT_NEAR(font.Kerning(a, v, 40), 2.0f * font.Kerning(a, v, 20), 1e-3);

  GlyphBitmap h24;
  GlyphBitmap h48;
  ASSERT_TRUE(font.RasterizeGlyph(font.GlyphIndex(U'H'), 24, h24));
  ASSERT_TRUE(font.RasterizeGlyph(font.GlyphIndex(U'H'), 48, h48));
  // Each bitmap covers whole pixels, so doubling the size doubles the height only roughly: 18 rows
  // at 24 would allow 34 to 38 rows at 48.
  EXPECT_NEAR(h48.height, 2 * h24.height, 2);
  EXPECT_LT(h24.offsetY, 0);  // above the baseline
  // Coverage holds one byte per pixel with no padding between rows, so a pixel's index is y *
  // width + x.
  EXPECT_EQ(h24.coverage.size(), static_cast<std::size_t>(h24.width) * h24.height);
  int full = 0;
  for (std::uint8_t c : h24.coverage)
    full += c == 255 ? 1 : 0;
  EXPECT_GT(full, 10);  // solid stems, not a blur
  GlyphBitmap space;
  // A glyph without ink still counts as a success. Callers must tell an empty bitmap from a failed
  // call by the return value.
  ASSERT_TRUE(font.RasterizeGlyph(font.GlyphIndex(U' '), 24, space));
  EXPECT_EQ(space.width, 0);
  EXPECT_TRUE(space.coverage.empty());
}

TEST_F(FontRasterizerTest, FilesThatAreNotFontsFailWithOneErrorAndLeaveTheFaceEmpty) {
  TempDir dir;
  FontRasterizer font;
  EXPECT_FALSE(font.LoadFile(dir.File("none.ttf")));
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  // Cleared so that the next count belongs to LoadMemory alone.
  logs.Clear();
  EXPECT_FALSE(font.LoadMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'}));
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_FALSE(font.loaded());
  // An empty face answers queries with neutral values: glyph 0, advance 0 and false for a bitmap.
  EXPECT_EQ(font.GlyphIndex(U'A'), 0);
  EXPECT_EQ(font.Advance(1, 20), 0.0f);
  GlyphBitmap out;
  EXPECT_FALSE(font.RasterizeGlyph(1, 20, out));
}

// The id names the loaded face and not its file, so two loads of one file differ. A move carries
// the id along, and what was remembered under it still fits the moved face.
TEST_F(FontRasterizerTest, EachLoadedFaceHasItsOwnId) {
  FontRasterizer a;
  FontRasterizer b;
  ASSERT_TRUE(a.LoadDefault(FontWeight::Regular));
  ASSERT_TRUE(b.LoadDefault(FontWeight::Regular));
  EXPECT_NE(a.id(), b.id());
  std::uint32_t id = a.id();
  FontRasterizer moved = std::move(a);
  EXPECT_EQ(moved.id(), id);
  EXPECT_TRUE(moved.loaded());
}

}  // namespace
}  // namespace meander::test
