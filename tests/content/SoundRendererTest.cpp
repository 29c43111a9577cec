// Making the clips on a worker thread into a clip bank.

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "content/audio/GameSounds.h"
#include "content/audio/SoundRenderer.h"
#include "platform/audio/ClipBank.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

TEST(SoundRendererTest, FillsTheBankWithEveryClipAndReportsWhenTheTitleMusicWasReady) {
  auto bank = std::make_shared<ClipBank>();
  std::mutex mutex;
  SoundRenderer::Report report;
  bool reported = false;
  {
    SoundRenderer renderer(bank, [&](const SoundRenderer::Report& r) {
      std::lock_guard lock(mutex);
      report = r;
      reported = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!renderer.done() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(renderer.done());
  }
  std::lock_guard lock(mutex);
  ASSERT_TRUE(reported);
  EXPECT_FALSE(report.stopped);
  EXPECT_EQ(report.clips, 9);
  EXPECT_GT(report.titleMs, 0.0);
  EXPECT_LE(report.titleMs, report.allMs);
  EXPECT_EQ(bank->size(), GameSounds::Names().size());
  for (const std::string& name : GameSounds::Names()) {
    SCOPED_TRACE(name);
    ClipBank::Pcm pcm = bank->Find(name);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(static_cast<long>(pcm->frames()),
              std::lround(GameSounds::Clip(name)->length * 44100.0));
  }
}

TEST(SoundRendererTest, StopsAfterTheClipInHandWhenItGoes) {
  auto bank = std::make_shared<ClipBank>();
  SoundRenderer::Report report;
  {
    SoundRenderer renderer(bank, [&](const SoundRenderer::Report& r) { report = r; });
  }
  EXPECT_TRUE(report.stopped);
  EXPECT_LT(report.clips, 9);
  EXPECT_EQ(bank->size(), static_cast<std::size_t>(report.clips));
}

}  // namespace
}  // namespace meander::test
