// The picture library: manifest reading, rasterising SVG to straight-alpha RGBA at any size,
// the cache, placeholders for pictures that cannot be drawn and drawing on worker threads.

#include <array>
#include <cstdint>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/render/PictureLibrary.h"
#include "platform/resources/Resources.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Left half opaque red, right half opaque green, a half-transparent blue square at the bottom
// right corner.
constexpr const char* kHalves = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"
    viewBox="0 0 20 20">
  <rect x="0" y="0" width="10" height="20" fill="#FF0000"/>
  <rect x="10" y="0" width="10" height="10" fill="#00FF00"/>
  <rect x="10" y="10" width="10" height="10" fill="#0000FF" fill-opacity="0.5"/>
</svg>)";

class PictureLibraryTest : public WorldTest {
 protected:
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir.File(name), std::ios::binary) << text;
  }
  bool Load(const std::string& manifest) { return pictures.LoadManifest(manifest, dir.path()); }
  static std::array<int, 4> Pixel(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2], p[3]};
  }

  TempDir dir;
  PictureLibrary pictures;
};

TEST_F(PictureLibraryTest, DrawsAtTheAskedSizeWithStraightAlpha) {
  Write("halves.svg", kHalves);
  ASSERT_TRUE(
      Load(R"({"pictures": [{"name": "halves", "file": "halves.svg", "size": [20, 20]}]})"));
  auto image = pictures.Rasterize("halves", 40, 40);
  ASSERT_EQ(image->width, 40);
  ASSERT_EQ(image->height, 40);
  EXPECT_FALSE(image->placeholder);
  EXPECT_EQ(image->pixels.size(), 40u * 40u * 4u);
  EXPECT_EQ(Pixel(*image, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(*image, 35, 5), (std::array<int, 4>{0, 255, 0, 255}));
  // Straight alpha: the colour keeps its full strength, only alpha is halved.
  auto blue = Pixel(*image, 35, 35);
  EXPECT_EQ(blue[0], 0);
  EXPECT_EQ(blue[1], 0);
  EXPECT_GE(blue[2], 254);
  EXPECT_NEAR(blue[3], 128, 2);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(PictureLibraryTest, StretchesToFillAnotherAspect) {
  Write("halves.svg", kHalves);
  ASSERT_TRUE(
      Load(R"({"pictures": [{"name": "halves", "file": "halves.svg", "size": [20, 20]}]})"));
  auto wide = pictures.Rasterize("halves", 80, 8);
  EXPECT_EQ(Pixel(*wide, 2, 2), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(*wide, 38, 2), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(*wide, 42, 2), (std::array<int, 4>{0, 255, 0, 255}));
  auto scaled = pictures.RasterizeAtScale("halves", 1.5f);
  EXPECT_EQ(scaled->width, 30);
  EXPECT_EQ(scaled->height, 30);
}

TEST_F(PictureLibraryTest, CachesBySizeAndKeepsHandedOutPicturesAfterAClear) {
  Write("halves.svg", kHalves);
  ASSERT_TRUE(
      Load(R"({"pictures": [{"name": "halves", "file": "halves.svg", "size": [20, 20]}]})"));
  auto a = pictures.Rasterize("halves", 20, 20);
  EXPECT_EQ(pictures.Rasterize("halves", 20, 20), a);
  auto b = pictures.Rasterize("halves", 21, 20);
  EXPECT_NE(b, a);
  EXPECT_EQ(pictures.cachedCount(), 2u);
  EXPECT_EQ(pictures.cachedBytes(), (20u * 20u + 21u * 20u) * 4u);
  pictures.ClearCache();
  EXPECT_EQ(pictures.cachedCount(), 0u);
  EXPECT_EQ(pictures.cachedBytes(), 0u);
  EXPECT_EQ(a->width, 20);  // still readable
  auto again = pictures.Rasterize("halves", 20, 20);
  EXPECT_NE(again, a);
  EXPECT_EQ(again->pixels, a->pixels);
}

TEST_F(PictureLibraryTest, PicturesThatCannotBeDrawnArePlaceholdersWithOneErrorEach) {
  Write("halves.svg", kHalves);
  Write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect");
  Write("notsvg.svg", "just some text");
  ASSERT_TRUE(Load(R"({"pictures": [
      {"name": "halves", "file": "halves.svg", "size": [20, 20]},
      {"name": "missing", "file": "missing.svg", "size": [20, 20]},
      {"name": "broken", "file": "broken.svg", "size": [20, 20]},
      {"name": "notsvg", "file": "notsvg.svg", "size": [20, 20]}]})"));
  struct Case {
    const char* name;
    int width;
    int height;
    int expectWidth;
    int expectHeight;
  };
  const Case cases[] = {
      {"missing", 30, 12, 30, 12}, {"broken", 16, 16, 16, 16},
      {"notsvg", 16, 16, 16, 16},  {"not_in_manifest", 24, 24, 24, 24},
      {"halves", 0, 10, 1, 10},    {"halves", 9000, 10, PictureLibrary::kMaxSide, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.Clear();
    auto image = pictures.Rasterize(c.name, c.width, c.height);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->placeholder || c.width <= 0 || c.width > PictureLibrary::kMaxSide);
    EXPECT_EQ(image->width, c.expectWidth);
    EXPECT_EQ(image->height, c.expectHeight);
    EXPECT_EQ(image->pixels.size(), static_cast<std::size_t>(c.expectWidth) * c.expectHeight * 4u);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
    EXPECT_TRUE(logs.Contains(c.name));
    for (const auto& line : logs.lines())
      EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    // Asked again, and at another size: no second line.
    pictures.Rasterize(c.name, c.width, c.height);
    pictures.Rasterize(c.name, 7, 7);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  }
  // A placeholder is loud: magenta and near-black cells, fully opaque.
  auto p = pictures.Rasterize("missing", 64, 64);
  EXPECT_EQ(Pixel(*p, 0, 0), (std::array<int, 4>{255, 0, 255, 255}));
  EXPECT_EQ(Pixel(*p, 8, 0), (std::array<int, 4>{24, 0, 24, 255}));
  EXPECT_EQ(Pixel(*p, 8, 8), (std::array<int, 4>{255, 0, 255, 255}));
}

TEST_F(PictureLibraryTest, ManifestEntriesThatAreWrongAreSkippedEachWithAnError) {
  Write("a.svg", kHalves);
  ASSERT_TRUE(Load(R"({"pictures": [
      {"name": "good", "file": "a.svg", "size": [20, 10], "slice": [4, 3, 5, 2]},
      {"name": "later", "file": "a.svg", "size": [20, 20], "preload": false},
      {"name": "up", "file": "../a.svg", "size": [20, 20]},
      {"name": "absolute", "file": "/etc/a.svg", "size": [20, 20]},
      {"name": "png", "file": "a.png", "size": [20, 20]},
      {"name": "nosize", "file": "a.svg"},
      {"name": "zero", "file": "a.svg", "size": [0, 20]},
      {"name": "huge", "file": "a.svg", "size": [20, 99999]},
      {"name": "wideslice", "file": "a.svg", "size": [20, 20], "slice": [10, 0, 10, 0]},
      {"name": "negslice", "file": "a.svg", "size": [20, 20], "slice": [-1, 0, 0, 0]},
      {"name": "shortslice", "file": "a.svg", "size": [20, 20], "slice": [1, 2]},
      {"file": "a.svg", "size": [20, 20]},
      "not an object",
      {"name": "good", "file": "a.svg", "size": [40, 40]}]})"));
  ASSERT_EQ(pictures.pictures().size(), 2u);
  const PictureInfo* good = pictures.Find("good");
  ASSERT_NE(good, nullptr);
  EXPECT_TRUE(good->preload);
  ASSERT_NE(pictures.Find("later"), nullptr);
  EXPECT_FALSE(pictures.Find("later")->preload);
  EXPECT_EQ(good->width, 20);
  EXPECT_EQ(good->height, 10);
  EXPECT_TRUE(good->slice.any());
  EXPECT_FLOAT_EQ(good->slice.left, 4.0f);
  EXPECT_FLOAT_EQ(good->slice.top, 3.0f);
  EXPECT_FLOAT_EQ(good->slice.right, 5.0f);
  EXPECT_FLOAT_EQ(good->slice.bottom, 2.0f);
  EXPECT_EQ(pictures.Find("up"), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Error), 12);
  EXPECT_TRUE(logs.Contains("listed twice"));
}

TEST_F(PictureLibraryTest, AMalformedOrMissingManifestLeavesOnlyPlaceholders) {
  EXPECT_FALSE(Load("{ not json"));
  EXPECT_TRUE(pictures.pictures().empty());
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_FALSE(Load(R"({"pictures": 3})"));

  logs.Clear();
  Resources::SetContentDir(dir.path());  // no data/pictures here
  EXPECT_FALSE(pictures.Load());
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains("picture manifest"));
  EXPECT_TRUE(pictures.Rasterize("img_oldman_1", 8, 8)->placeholder);
}

TEST_F(PictureLibraryTest, ABackgroundBatchFillsTheCacheWhileOtherThreadsAsk) {
  Write("halves.svg", kHalves);
  std::string manifest = R"({"pictures": [)";
  for (int i = 0; i < 12; ++i) {
    manifest += (i ? "," : "") + std::string(R"({"name": "p)") + std::to_string(i) +
                R"(", "file": "halves.svg", "size": [)" + std::to_string(20 + i) + ", 20]}";
  }
  manifest += "]}";
  ASSERT_TRUE(Load(manifest));
  std::vector<PictureRequest> requests = pictures.RequestsAtScale(3.0f);
  ASSERT_EQ(requests.size(), 12u);
  EXPECT_EQ(requests[3].width, 69);
  EXPECT_EQ(requests[3].height, 60);
  pictures.StartBackground(requests, 3);
  // Meanwhile the main thread asks for some of the same pictures.
  std::vector<std::shared_ptr<const RgbaImage>> mine;
  for (int i = 0; i < 12; i += 2)
    mine.push_back(pictures.Rasterize(requests[static_cast<std::size_t>(i)].name,
                                      requests[static_cast<std::size_t>(i)].width,
                                      requests[static_cast<std::size_t>(i)].height));
  pictures.WaitBackground();
  EXPECT_TRUE(pictures.BackgroundDone());
  EXPECT_EQ(pictures.cachedCount(), 12u);
  for (std::size_t i = 0; i < mine.size(); ++i) {
    const PictureRequest& r = requests[i * 2];
    EXPECT_EQ(pictures.Rasterize(r.name, r.width, r.height), mine[i]);
  }
  // The same pictures drawn on one thread are byte for byte the same.
  auto parallel = pictures.Rasterize("p5", requests[5].width, requests[5].height);
  pictures.ClearCache();
  pictures.RasterizeBatch(requests, 1);
  EXPECT_EQ(pictures.Rasterize("p5", requests[5].width, requests[5].height)->pixels,
            parallel->pixels);
  // A batch asked premultiplied fills the premultiplied copies, not the straight ones.
  pictures.ClearCache();
  for (PictureRequest& r : requests)
    r.premultiplied = true;
  pictures.RasterizeBatch(requests, 2);
  EXPECT_EQ(pictures.cachedCount(), 12u);
  pictures.Forget("p5", requests[5].width, requests[5].height, true);
  EXPECT_EQ(pictures.cachedCount(), 11u);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(PictureLibraryTest, ALibraryDestroyedDuringABatchWaitsForIt) {
  Write("halves.svg", kHalves);
  auto library = std::make_unique<PictureLibrary>();
  ASSERT_TRUE(library->LoadManifest(
      R"({"pictures": [{"name": "a", "file": "halves.svg", "size": [400, 400]}]})", dir.path()));
  library->StartBackground({{"a", 400, 400}, {"a", 401, 400}, {"a", 402, 400}});
  library.reset();  // must not crash or leave a thread touching freed memory
  SUCCEED();
}

TEST_F(PictureLibraryTest, APremultipliedCopyIsCachedApartFromTheStraightOne) {
  Write("halves.svg", kHalves);
  ASSERT_TRUE(Load(R"({"pictures": [{"name": "halves", "file": "halves.svg", "size": [20, 20]},
                            {"name": "missing", "file": "missing.svg", "size": [20, 20]}]})"));
  auto premultiplied = pictures.Rasterize("halves", 40, 40, true);
  // Made straight from the file, without leaving a straight copy behind in the cache.
  EXPECT_EQ(pictures.cachedCount(), 1u);
  auto straight = pictures.Rasterize("halves", 40, 40);
  ASSERT_NE(straight, premultiplied);
  EXPECT_EQ(pictures.cachedCount(), 2u);
  EXPECT_EQ(pictures.Rasterize("halves", 40, 40, true), premultiplied);
  std::vector<std::uint8_t> expected(straight->byteSize());
  PictureLibrary::PremultiplyInto(straight->pixels.data(), straight->byteSize(), expected.data());
  EXPECT_EQ(premultiplied->pixels, expected);
  EXPECT_EQ(Pixel(*premultiplied, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
  auto blue = Pixel(*premultiplied, 35, 35);
  EXPECT_NEAR(blue[2], 128, 2);  // the colour scaled with its alpha
  EXPECT_EQ(blue[2], blue[3]);
  // Forgetting one leaves the other.
  pictures.Forget("halves", 40, 40, true);
  EXPECT_EQ(pictures.cachedCount(), 1u);
  EXPECT_EQ(pictures.Rasterize("halves", 40, 40), straight);
  // Asked for first, the straight copy is the source: both agree byte for byte.
  EXPECT_EQ(pictures.Rasterize("halves", 40, 40, true)->pixels, expected);
  // A picture that cannot be drawn is an opaque placeholder either way, with one error line.
  EXPECT_EQ(pictures.Rasterize("missing", 16, 16, true)->pixels,
            pictures.Rasterize("missing", 16, 16)->pixels);
  EXPECT_TRUE(pictures.Rasterize("missing", 16, 16, true)->placeholder);
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

TEST(PremultiplyTest, ScalesColourByAlphaRoundingToNearest) {
  struct Case {
    std::array<std::uint8_t, 4> in;
    std::array<std::uint8_t, 4> out;
  };
  const Case cases[] = {
      {{255, 255, 255, 255}, {255, 255, 255, 255}},  // opaque stays
      {{200, 100, 50, 0}, {0, 0, 0, 0}},             // clear loses its colour
      {{255, 128, 0, 128}, {128, 64, 0, 128}},       // half, rounded to nearest
      {{10, 20, 30, 1}, {0, 0, 0, 1}},
      {{255, 255, 255, 1}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 4> out{9, 9, 9, 9};
    PictureLibrary::PremultiplyInto(c.in.data(), 4, out.data());
    EXPECT_EQ(out, c.out) << int(c.in[0]) << "," << int(c.in[3]);
    std::array<std::uint8_t, 4> inPlace = c.in;
    PictureLibrary::PremultiplyInto(inPlace.data(), 4, inPlace.data());
    EXPECT_EQ(inPlace, c.out);
  }
}

}  // namespace
}  // namespace meander::test
