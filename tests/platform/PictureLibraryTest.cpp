// The picture library: manifest reading, rasterising SVG to straight-alpha RGBA at any size,
// the cache, placeholders for pictures that cannot be drawn, drawing on worker threads, streams
// handing each picture over once; and
// the same library reading baked PNGs instead (the web's pictures), resampled to the asked size.

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/PictureLibrary.h"
#include "platform/render/PictureSource.h"
#include "platform/render/PngFile.h"
#include "platform/resources/Resources.h"
#include "platform/system/JobQueue.h"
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

TEST_F(PictureLibraryTest, OnAMainThreadQueueABatchGoesAPicturePerStepAndAWaitFinishesIt) {
  Write("halves.svg", kHalves);
  JobQueue jobs(JobQueue::Mode::MainThread);
  auto library = std::make_unique<PictureLibrary>(MakeDefaultPictureSource(), jobs);
  std::string manifest = R"({"pictures": [)";
  for (int i = 0; i < 6; ++i) {
    manifest += (i ? "," : "") + std::string(R"({"name": "p)") + std::to_string(i) +
                R"(", "file": "halves.svg", "size": [20, 20]})";
  }
  ASSERT_TRUE(library->LoadManifest(manifest + "]}", dir.path()));
  library->StartBackground(library->RequestsAtScale(2.0f), 2);
  EXPECT_FALSE(library->BackgroundDone());
  EXPECT_EQ(library->cachedCount(), 0u) << "nothing is drawn before the frames run the jobs";
  // A spent budget is one step: one picture a pump.
  for (std::size_t drawn = 1; drawn <= 2; ++drawn) {
    EXPECT_EQ(jobs.Pump(std::chrono::milliseconds(0)), 1u);
    EXPECT_EQ(library->cachedCount(), drawn);
  }
  library->WaitBackground();  // draws the rest here instead of waiting for frames forever
  EXPECT_TRUE(library->BackgroundDone());
  EXPECT_EQ(library->cachedCount(), 6u);
  // RasterizeBatch draws on the calling thread too.
  library->ClearCache();
  library->RasterizeBatch(library->RequestsAtScale(1.0f), 3);
  EXPECT_EQ(library->cachedCount(), 6u);
  // Gone with a batch pending: the pictures left are dropped, not drawn into freed memory.
  library->StartBackground(library->RequestsAtScale(3.0f), 2);
  jobs.Pump(std::chrono::milliseconds(0));
  library.reset();
  EXPECT_EQ(jobs.pending(), 0u);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

// Counts the pictures its source draws, by width (each picture of a test has its own), so a
// test sees a picture drawn twice, or drawn ahead of the one taking them.
class CountingSource : public PictureSource {
 public:
  explicit CountingSource(std::unique_ptr<PictureSource> inner) : inner_(std::move(inner)) {}
  std::string_view extension() const override { return inner_->extension(); }
  std::uintmax_t maxFileBytes() const override { return inner_->maxFileBytes(); }
  bool Draw(const std::string& file, int width, int height, RgbaImage& out,
            std::string& error) const override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++draws_[width];
    }
    return inner_->Draw(file, width, height, out, error);
  }
  std::map<int, int> draws() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return draws_;
  }
  int total() const {
    int n = 0;
    for (const auto& [width, count] : draws())
      n += count;
    return n;
  }

 private:
  std::unique_ptr<PictureSource> inner_;
  mutable std::mutex mutex_;
  mutable std::map<int, int> draws_;
};

class PictureStreamTest : public PictureLibraryTest {
 protected:
  // A library drawing `count` pictures p0, p1... (p<i> is 20+i wide) through a counting source.
  std::unique_ptr<PictureLibrary> Make(JobQueue& jobs, int count) {
    Write("halves.svg", kHalves);
    auto source = std::make_unique<CountingSource>(MakeDefaultPictureSource());
    counter = source.get();
    auto library = std::make_unique<PictureLibrary>(std::move(source), jobs);
    std::string manifest = R"({"pictures": [)";
    for (int i = 0; i < count; ++i) {
      manifest += (i ? "," : "") + std::string(R"({"name": "p)") + std::to_string(i) +
                  R"(", "file": "halves.svg", "size": [)" + std::to_string(20 + i) + ", 20]}";
    }
    EXPECT_TRUE(library->LoadManifest(manifest + "]}", dir.path()));
    return library;
  }
  // Every picture handed over once and drawn once, at its asked size, nothing left cached.
  void ExpectEachOnce(const PictureLibrary& library, const std::vector<DrawnPicture>& taken,
                      int count) {
    std::map<std::string, int> names;
    for (const DrawnPicture& d : taken) {
      ++names[d.request.name];
      ASSERT_NE(d.image, nullptr);
      EXPECT_EQ(d.image->width, d.request.width);
      EXPECT_FALSE(d.image->placeholder);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(count));
    for (const auto& [name, n] : names)
      EXPECT_EQ(n, 1) << name;
    for (const auto& [width, n] : counter->draws())
      EXPECT_EQ(n, 1) << "the picture " << width << " wide";
    EXPECT_EQ(counter->total(), count);
    EXPECT_TRUE(library.StreamDone());
    EXPECT_EQ(library.cachedBytes(), 0u);
  }
  CountingSource* counter = nullptr;
};

TEST_F(PictureStreamTest, OnAMainThreadQueueTheJobsPauseWhileDrawnPicturesWaitToBeTaken) {
  JobQueue jobs(JobQueue::Mode::MainThread);
  auto library = Make(jobs, 6);
  library->StartStream(library->RequestsAtScale(1.0f), 2, 0);
  DrawnPicture drawn;
  EXPECT_FALSE(library->TakeDrawn(drawn, false)) << "nothing is drawn before the frames run";
  EXPECT_EQ(counter->total(), 0);
  // Frames go by and nobody takes: two pictures (one per job) and no more.
  for (int i = 0; i < 10; ++i)
    jobs.Pump(std::chrono::milliseconds(0));
  EXPECT_EQ(counter->total(), 2);
  EXPECT_EQ(jobs.pending(), 0u);
  EXPECT_EQ(library->cachedCount(), 0u) << "handed over, not cached";
  std::vector<DrawnPicture> taken;
  // Biggest first.
  ASSERT_TRUE(library->TakeDrawn(drawn, false));
  EXPECT_EQ(drawn.request.name, "p5");
  taken.push_back(std::move(drawn));
  for (int i = 0; i < 10; ++i)
    jobs.Pump(std::chrono::milliseconds(0));
  EXPECT_EQ(counter->total(), 3) << "one taken, one more drawn";
  // Out of turn: one drawn and waiting, one not begun (drawn now), one taken already.
  for (const char* name : {"p4", "p0"}) {
    ASSERT_TRUE(library->TakeNamed(name, drawn)) << name;
    EXPECT_EQ(drawn.request.name, name);
    taken.push_back(std::move(drawn));
  }
  EXPECT_FALSE(library->TakeNamed("p5", drawn));
  EXPECT_FALSE(library->TakeNamed("nothing", drawn));
  // A wait hands over the rest, drawing here what no job has begun.
  while (library->TakeDrawn(drawn, true))
    taken.push_back(std::move(drawn));
  ExpectEachOnce(*library, taken, 6);
  for (int i = 0; i < 4; ++i)
    jobs.Pump(std::chrono::milliseconds(0));
  EXPECT_EQ(counter->total(), 6);
  // With bytes to spare the jobs go on past one a job: p5 and p4 (2000 + 1920 bytes) leave
  // room, p3 fills it.
  library->StartStream(library->RequestsAtScale(1.0f), 1, 4000);
  for (int i = 0; i < 10; ++i)
    jobs.Pump(std::chrono::milliseconds(0));
  EXPECT_EQ(counter->total(), 6 + 3);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(PictureStreamTest, WorkersAndTheTakingThreadShareTheListWithoutDrawingAPictureTwice) {
  JobQueue jobs(JobQueue::Mode::Threaded, 3);
  for (int round = 0; round < 5; ++round) {
    auto library = Make(jobs, 16);
    std::vector<PictureRequest> requests = library->RequestsAtScale(4.0f);
    library->StartStream(requests, 3, 0);
    std::vector<DrawnPicture> taken;
    DrawnPicture drawn;
    // Some asked for out of turn while the workers go, whatever state each is in by then.
    for (int i = 0; i < 16; i += 3) {
      ASSERT_TRUE(library->TakeNamed("p" + std::to_string(i), drawn));
      taken.push_back(std::move(drawn));
    }
    while (library->TakeDrawn(drawn, true))
      taken.push_back(std::move(drawn));
    ExpectEachOnce(*library, taken, 16);
    // Byte for byte what the library draws otherwise.
    const DrawnPicture& one = taken.front();
    EXPECT_EQ(
        one.image->pixels,
        library->Rasterize(one.request.name, one.request.width, one.request.height, false)->pixels);
  }
}

TEST_F(PictureStreamTest, ANewStreamOrTheLibrarysEndDropsThePicturesNotTaken) {
  JobQueue jobs(JobQueue::Mode::MainThread);
  auto library = Make(jobs, 6);
  library->StartStream(library->RequestsAtScale(1.0f), 1);
  jobs.Pump(std::chrono::milliseconds(0));
  library->StartStream(library->RequestsAtScale(2.0f), 1);
  std::vector<DrawnPicture> taken;
  DrawnPicture drawn;
  while (library->TakeDrawn(drawn, true))
    taken.push_back(std::move(drawn));
  ASSERT_EQ(taken.size(), 6u);
  for (const DrawnPicture& d : taken)
    EXPECT_EQ(d.image->height, 40) << d.request.name << " is of the new stream";
  EXPECT_EQ(counter->total(), 7) << "the old stream's first picture and the new set";
  // Gone with a stream pending: its jobs go with it.
  library->StartStream(library->RequestsAtScale(3.0f), 2);
  jobs.Pump(std::chrono::milliseconds(0));
  library.reset();
  EXPECT_EQ(jobs.pending(), 0u);
  // An empty stream is done at once.
  auto empty = Make(jobs, 0);
  empty->StartStream({});
  EXPECT_TRUE(empty->StreamDone());
  EXPECT_FALSE(empty->TakeDrawn(drawn, true));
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

// A library reading baked PNGs, as the web's does, on fixtures written here.
class PngPictureLibraryTest : public WorldTest {
 protected:
  using Px = std::array<int, 4>;

  // An image from rows of pixels, top row first.
  static RgbaImage Image(const std::vector<std::vector<Px>>& rows) {
    RgbaImage image;
    image.height = static_cast<int>(rows.size());
    image.width = static_cast<int>(rows.front().size());
    for (const auto& row : rows) {
      for (const Px& p : row) {
        for (int c : p)
          image.pixels.push_back(static_cast<std::uint8_t>(c));
      }
    }
    return image;
  }
  void WritePng(const std::string& name, const RgbaImage& image) {
    ASSERT_TRUE(PngFile::Write(dir.File(name), image));
  }
  void WriteBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
  }
  std::string ReadBytes(const std::string& name) {
    std::ifstream in(dir.File(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool Load(const std::string& manifest) { return pictures.LoadManifest(manifest, dir.path()); }
  static Px Pixel(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  static void ExpectNear(const Px& got, const Px& want, int tolerance) {
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(got[static_cast<std::size_t>(c)], want[static_cast<std::size_t>(c)], tolerance)
          << "channel " << c;
  }

  TempDir dir;
  PictureLibrary pictures{MakePngPictureSource()};
};

// 4 x 4: opaque red, opaque green, fully clear (its colour left behind by the baker) and half
// transparent white, one quadrant each.
const std::vector<std::vector<std::array<int, 4>>> kQuadrants = {
    {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}},
    {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}},
    {{9, 9, 9, 0}, {9, 9, 9, 0}, {255, 255, 255, 128}, {255, 255, 255, 128}},
    {{9, 9, 9, 0}, {9, 9, 9, 0}, {255, 255, 255, 128}, {255, 255, 255, 128}},
};

TEST_F(PngPictureLibraryTest, ResamplesTheBakedPictureToTheAskedSize) {
  WritePng("quadrants.png", Image(kQuadrants));
  WritePng("edge.png", Image({{{255, 0, 0, 255}, {0, 0, 0, 0}}}));
  WritePng("ramp.png", Image({{{0, 0, 0, 255}, {255, 255, 255, 255}}}));
  ASSERT_TRUE(Load(R"({"pictures": [
      {"name": "quadrants", "file": "quadrants.png", "size": [4, 4]},
      {"name": "edge", "file": "edge.png", "size": [2, 1]},
      {"name": "ramp", "file": "ramp.png", "size": [2, 1]}]})"));
  struct Case {
    const char* what;
    const char* name;
    int width;
    int height;
    int x;
    int y;
    Px expect;
  };
  const Case cases[] = {
      // At the baked size the pixels come through, a clear pixel without its colour.
      {"same size", "quadrants", 4, 4, 0, 0, {255, 0, 0, 255}},
      {"same size, clear", "quadrants", 4, 4, 0, 3, {0, 0, 0, 0}},
      {"same size, half", "quadrants", 4, 4, 3, 3, {255, 255, 255, 128}},
      // Halved, each pixel is its 2 x 2 area.
      {"halved", "quadrants", 2, 2, 1, 0, {0, 255, 0, 255}},
      {"halved, clear", "quadrants", 2, 2, 0, 1, {0, 0, 0, 0}},
      {"halved, half", "quadrants", 2, 2, 1, 1, {255, 255, 255, 128}},
      // Averaged with a clear neighbour, red keeps its colour and only loses coverage (an
      // average of straight colours would darken every edge).
      {"edge", "edge", 1, 1, 0, 0, {255, 0, 0, 128}},
      // Doubled, bilinear between pixel centres, held at the ends.
      {"doubled, end", "ramp", 4, 1, 0, 0, {0, 0, 0, 255}},
      {"doubled, quarter", "ramp", 4, 1, 1, 0, {64, 64, 64, 255}},
      {"doubled, three quarters", "ramp", 4, 1, 2, 0, {191, 191, 191, 255}},
      {"doubled, other end", "ramp", 4, 1, 3, 0, {255, 255, 255, 255}},
      // One side shrinks while the other grows.
      {"stretched", "quadrants", 8, 2, 7, 0, {0, 255, 0, 255}},
      {"stretched, half", "quadrants", 8, 2, 6, 1, {255, 255, 255, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto image = pictures.Rasterize(c.name, c.width, c.height);
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    EXPECT_FALSE(image->placeholder);
    ExpectNear(Pixel(*image, c.x, c.y), c.expect, 1);
  }
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(PngPictureLibraryTest, CachesAndMakesPremultipliedCopies) {
  WritePng("quadrants.png", Image(kQuadrants));
  ASSERT_TRUE(
      Load(R"({"pictures": [{"name": "quadrants", "file": "quadrants.png", "size": [4, 4]}]})"));
  auto straight = pictures.Rasterize("quadrants", 2, 2);
  EXPECT_EQ(pictures.Rasterize("quadrants", 2, 2), straight);
  EXPECT_NE(pictures.Rasterize("quadrants", 3, 3), straight);
  EXPECT_EQ(pictures.cachedCount(), 2u);
  auto premultiplied = pictures.Rasterize("quadrants", 2, 2, true);
  ExpectNear(Pixel(*premultiplied, 1, 1), {128, 128, 128, 128}, 1);
  ExpectNear(Pixel(*premultiplied, 0, 0), {255, 0, 0, 255}, 0);
  // The file is gone, yet what was drawn stays cached.
  std::filesystem::remove(dir.File("quadrants.png"));
  EXPECT_EQ(pictures.Rasterize("quadrants", 2, 2), straight);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(PngPictureLibraryTest, PicturesThatCannotBeReadArePlaceholdersWithOneErrorEach) {
  WritePng("good.png", Image(kQuadrants));
  const std::string png = ReadBytes("good.png");
  WriteBytes("garbage.png", "this is no picture at all");
  WriteBytes("truncated.png", png.substr(0, png.size() / 2));
  // A header that claims a picture far bigger than any the game draws: refused unread.
  std::string huge = png;
  huge[16] = '\x00';
  huge[17] = '\x01';  // width 65536 + 4
  WriteBytes("huge.png", huge);
  ASSERT_TRUE(Load(R"({"pictures": [
      {"name": "missing", "file": "missing.png", "size": [4, 4]},
      {"name": "garbage", "file": "garbage.png", "size": [4, 4]},
      {"name": "truncated", "file": "truncated.png", "size": [4, 4]},
      {"name": "huge", "file": "huge.png", "size": [4, 4]},
      {"name": "svg", "file": "good.svg", "size": [4, 4]}]})"));
  // Under baked pictures an SVG entry is wrong: the manifest says so, once.
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains("needs an .png file"));
  EXPECT_EQ(pictures.Find("svg"), nullptr);
  for (const char* name : {"missing", "garbage", "truncated", "huge", "svg"}) {
    SCOPED_TRACE(name);
    logs.Clear();
    auto image = pictures.Rasterize(name, 6, 5);
    EXPECT_TRUE(image->placeholder);
    EXPECT_EQ(image->width, 6);
    EXPECT_EQ(image->height, 5);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
    EXPECT_TRUE(logs.Contains(name));
    pictures.Rasterize(name, 6, 5);
    pictures.Rasterize(name, 3, 3, true);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  }
}

}  // namespace
}  // namespace meander::test
