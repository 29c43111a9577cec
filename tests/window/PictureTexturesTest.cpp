// Pictures as textures: made for the screen's scale, made again when the window's size
// changes, and a sharper copy made on a worker when one is drawn much larger than its texture.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/GlPictureTextures.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/PictureSource.h"
#include "platform/system/JobQueue.h"
#include "platform/window/SdlWindow.h"
#include "support/DriverLeaks.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class PictureTexturesTest : public WorldTest {
 protected:
  void SetUp() override {
    IgnoreGlDriverLeaks();
    WindowSettings settings;
    settings.vsync = false;
    std::string error;
    if (!window.Open(settings, error)) GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(library.Load());
    info = library.Find("btn_pause");
    ASSERT_NE(info, nullptr);
  }
  void TearDown() override {
    textures.reset();
    window.Close();
  }
  SdlWindow window;
  PictureLibrary library;
  std::unique_ptr<GlPictureTextures> textures;
  const PictureInfo* info = nullptr;
};

TEST_F(PictureTexturesTest, TexturesFollowTheScreensScale) {
  textures = std::make_unique<GlPictureTextures>(library);
  textures->Prepare(1.0f);
  textures->Poll(true);
  EXPECT_TRUE(textures->ready());
  // All but the window's icon, which is never drawn on screen.
  EXPECT_EQ(textures->count(), library.pictures().size() - 1);
  const PictureInfo* icon = library.Find("app_icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->preload);
  const GlPictureTextures::Texture* t = textures->Get("btn_pause", 10, 10);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, info->width);
  EXPECT_EQ(library.cachedBytes(), 0u);  // uploaded, the CPU copies are gone
  // The window doubled in size: the whole set is made again, twice as large.
  textures->Prepare(2.0f);
  textures->Poll(true);
  t = textures->Get("btn_pause", 10, 10);
  EXPECT_EQ(t->width, info->width * 2);
  EXPECT_EQ(t->height, info->height * 2);
  // A picture left out of the set is made when it is first drawn, at the screen's scale.
  t = textures->Get("app_icon", 100, 100);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, icon->width * 2);
  EXPECT_EQ(textures->count(), library.pictures().size());
}

TEST_F(PictureTexturesTest, APictureDrawnLargerGetsASharperCopy) {
  textures = std::make_unique<GlPictureTextures>(library);
  textures->Prepare(1.0f);
  textures->Poll(true);
  const float big = static_cast<float>(info->width) * 3.0f;
  const GlPictureTextures::Texture* t = textures->Get("btn_pause", big, big);
  EXPECT_EQ(t->width, info->width);  // the soft one shows meanwhile
  for (int i = 0; i < 200 && t->width == info->width; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    textures->Poll(false);
    t = textures->Get("btn_pause", big, big);
  }
  EXPECT_GE(t->width, static_cast<int>(big));
  EXPECT_EQ(t->width, t->height);  // same shape as the picture
  // Drawn at its size again, it keeps the sharp copy and asks for nothing more.
  EXPECT_EQ(textures->Get("btn_pause", 10, 10)->width, t->width);
}

TEST_F(PictureTexturesTest, OnAMainThreadQueueTheSetAndSharperCopiesComeFromPumpsOrAWait) {
  JobQueue jobs(JobQueue::Mode::MainThread);
  PictureLibrary mine(jobs);
  ASSERT_TRUE(mine.Load());
  auto own = std::make_unique<GlPictureTextures>(mine);
  own->Prepare(1.0f);
  own->Poll(false);
  EXPECT_FALSE(own->ready()) << "nothing is drawn before the frames run the jobs";
  own->Poll(true);  // draws the rest here rather than waiting for frames that never come
  EXPECT_TRUE(own->ready());
  EXPECT_EQ(own->count(), mine.pictures().size() - 1);
  const float big = static_cast<float>(info->width) * 3.0f;
  EXPECT_EQ(own->Get("btn_pause", big, big)->width, info->width);
  own->Poll(false);
  EXPECT_EQ(own->Get("btn_pause", big, big)->width, info->width);
  EXPECT_EQ(jobs.Pump(std::chrono::milliseconds(0)), 1u);
  own->Poll(false);
  EXPECT_GE(own->Get("btn_pause", big, big)->width, static_cast<int>(big));
  // Gone with a sharper copy asked for and not made: it is dropped with them.
  EXPECT_GT(own->Get("btn_resume", big, big)->width, 0);
  EXPECT_EQ(jobs.pending(), 1u);
  own.reset();
  EXPECT_EQ(jobs.pending(), 0u);
}

TEST_F(PictureTexturesTest, AnUnknownPictureShowsThePlaceholderAndSaysSoOnce) {
  textures = std::make_unique<GlPictureTextures>(library);
  textures->Prepare(1.0f);
  textures->Poll(true);
  logs.Clear();
  const GlPictureTextures::Texture* t = textures->Get("no_such_picture", 64, 32);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->info, nullptr);
  EXPECT_GT(t->width, 0);
  textures->Get("no_such_picture", 64, 32);
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

TEST_F(PictureTexturesTest, TexturesHoldThePicturesPremultiplied) {
  // Every way a texture is made - the set, a picture outside it, a sharper copy - uploads the
  // picture with its colours multiplied by alpha, and byte for byte the library's drawing.
  textures = std::make_unique<GlPictureTextures>(library);
  textures->Prepare(1.0f);
  textures->Poll(true);
  auto check = [&](const char* name, const GlPictureTextures::Texture* t) {
    ASSERT_NE(t, nullptr);
    std::shared_ptr<const RgbaImage> straight = library.Rasterize(name, t->width, t->height);
    std::vector<std::uint8_t> expected(straight->byteSize());
    PictureLibrary::PremultiplyInto(straight->pixels.data(), straight->byteSize(), expected.data());
    std::vector<std::uint8_t> got(straight->byteSize());
    glBindTexture(GL_TEXTURE_2D, t->id);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(got == expected) << name << " at " << t->width << "x" << t->height;
    // Soft edges are where straight and premultiplied differ: the picture must have some.
    EXPECT_NE(got, straight->pixels) << name;
  };
  check("btn_pause", textures->Get("btn_pause", 10, 10));
  check("app_icon", textures->Get("app_icon", 10, 10));  // not in the set: made on first draw
  const float big = static_cast<float>(info->width) * 3.0f;
  const GlPictureTextures::Texture* t = textures->Get("btn_pause", big, big);
  for (int i = 0; i < 200 && t->width == info->width; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    textures->Poll(false);
    t = textures->Get("btn_pause", big, big);
  }
  ASSERT_GT(t->width, info->width);
  check("btn_pause", t);
}

TEST_F(PictureTexturesTest, TheSetArrivesPictureByPictureAndAPictureDrawnFirstIsMadeAtOnce) {
  // Counts what the library draws, so a picture made for a frame and again by the set shows.
  class Counting : public PictureSource {
   public:
    explicit Counting(std::unique_ptr<PictureSource> inner) : inner_(std::move(inner)) {}
    std::string_view extension() const override { return inner_->extension(); }
    std::uintmax_t maxFileBytes() const override { return inner_->maxFileBytes(); }
    bool Draw(const std::string& file, int width, int height, RgbaImage& out,
              std::string& error) const override {
      ++draws;
      return inner_->Draw(file, width, height, out, error);
    }
    mutable std::atomic<int> draws{0};

   private:
    std::unique_ptr<PictureSource> inner_;
  };
  auto counting = std::make_unique<Counting>(MakeDefaultPictureSource());
  const Counting* counter = counting.get();
  JobQueue jobs(JobQueue::Mode::MainThread);
  PictureLibrary mine(std::move(counting), jobs);
  ASSERT_TRUE(mine.Load());
  const std::size_t set = mine.pictures().size() - 1;  // all but the window's icon
  GlPictureTextures own(mine);
  own.Prepare(2.0f);
  own.Poll(false);  // never blocks: nothing is drawn before the frames run the jobs
  EXPECT_EQ(own.count(), 0u);
  EXPECT_EQ(counter->draws.load(), 0);
  // Drawn before its turn: made now at the set's size.
  const GlPictureTextures::Texture* t = own.Get("btn_pause", 10, 10);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, info->width * 2);
  EXPECT_EQ(counter->draws.load(), 1);
  // Frames: each pump's pictures are uploaded by the next poll and leave the CPU.
  std::size_t frames = 0;
  while (!own.ready() && frames < 10 * set) {
    jobs.Pump(std::chrono::milliseconds(0));
    own.Poll(false);
    EXPECT_EQ(mine.cachedBytes(), 0u);
    ++frames;
  }
  EXPECT_TRUE(own.ready());
  EXPECT_GT(frames, set / 2) << "a few pictures a frame, not the set at once";
  EXPECT_EQ(own.count(), set);
  EXPECT_EQ(counter->draws.load(), static_cast<int>(set)) << "no picture made twice";
  EXPECT_EQ(own.Get("btn_pause", 10, 10)->width, info->width * 2);
  EXPECT_EQ(jobs.pending(), 0u);
}

}  // namespace
}  // namespace meander::test
