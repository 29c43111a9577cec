// The game's own clips: each is made at its declared length, is heard, never clips, loops
// without a click and comes out the same every time.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/audio/GameSounds.h"
#include "content/audio/SoundStats.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Largest step between neighbouring samples within `width` frames either side of the seam,
// seam excluded, as a fraction of full scale.
double StepNearSeam(const PcmBuffer& pcm, std::size_t width) {
  const std::size_t frames = pcm.frames();
  const auto ch = static_cast<std::size_t>(pcm.channels);
  double most = 0.0;
  for (std::size_t c = 0; c < ch; ++c) {
    for (std::size_t i = 0; i + 1 < width; ++i) {
      const auto at = [&](std::size_t f) { return pcm.samples[f * ch + c] / 32768.0; };
      most = std::max(most, std::fabs(at(i + 1) - at(i)));
      most = std::max(most, std::fabs(at(frames - 1 - i) - at(frames - 2 - i)));
    }
  }
  return most;
}

TEST(GameSoundsTest, EveryClipIsKnownByNameWithItsLengthBeforeAnythingIsMade) {
  const std::vector<std::string>& names = GameSounds::Names();
  ASSERT_EQ(names.size(), 18u);
  EXPECT_EQ(names.front(), GameSounds::kTitleMusic);  // made first: the title plays first
  const struct {
    const char* name;
    bool music;
    bool loops;
    float minSeconds;
    float maxSeconds;
  } cases[] = {
      {GameSounds::kTitleMusic, true, true, 30.0f, 60.0f},
      {GameSounds::kDesertMusic, true, true, 30.0f, 60.0f},
      {GameSounds::kJungleMusic, true, true, 30.0f, 60.0f},
      {GameSounds::kSnowMusic, true, true, 30.0f, 60.0f},
      {GameSounds::kClick, false, false, 0.02f, 0.3f},
      {GameSounds::kStart, false, false, 0.5f, 3.0f},
      {GameSounds::kClear, false, false, 0.5f, 4.0f},
      {GameSounds::kCrash, false, false, 0.3f, 3.0f},
      {GameSounds::kCountdown, false, false, 0.1f, 0.4f},
      {GameSounds::kCountdownGo, false, false, 0.3f, 1.0f},
      {GameSounds::kStar, false, false, 0.3f, 1.0f},
      {GameSounds::kEngine, false, true, 0.5f, 5.0f},
      // The road's sounds and the stings are over well before the next one can come.
      {GameSounds::kNearMiss, false, false, 0.2f, 0.8f},
      {GameSounds::kSkid, false, false, 0.3f, 1.0f},
      {GameSounds::kHorn, false, false, 0.2f, 0.8f},
      {GameSounds::kTrafficCrash, false, false, 0.2f, 0.8f},
      {GameSounds::kCutIn, false, false, 0.5f, 1.3f},
      {GameSounds::kGameOver, false, false, 0.8f, 2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClipRef clip = GameSounds::Clip(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, GameSounds::Clip(c.name));  // the same clip every time
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->isMusic, c.music);
    EXPECT_EQ(GameSounds::Loops(c.name), c.loops);
    EXPECT_GE(clip->length, c.minSeconds);
    EXPECT_LE(clip->length, c.maxSeconds);
    EXPECT_NE(std::find(names.begin(), names.end(), c.name), names.end());
  }
  EXPECT_EQ(GameSounds::Clip("bgm_Title"), nullptr);
  EXPECT_EQ(GameSounds::Clip(""), nullptr);
  EXPECT_FALSE(GameSounds::Loops("nope"));
  EXPECT_TRUE(GameSounds::Render("nope").samples.empty());
}

TEST(GameSoundsTest, EveryClipIsMadeAtItsLengthAudibleAndBelowFullScale) {
  for (const std::string& name : GameSounds::Names()) {
    SCOPED_TRACE(name);
    const PcmBuffer pcm = GameSounds::Render(name);
    AudioClipRef clip = GameSounds::Clip(name);
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, clip->isMusic ? 2 : pcm.channels);
    EXPECT_TRUE(pcm.channels == 1 || pcm.channels == 2);
    EXPECT_EQ(pcm.samples.size() % static_cast<std::size_t>(pcm.channels), 0u);
    // The declared length is the made length, to the frame.
    EXPECT_EQ(static_cast<long>(pcm.frames()), std::lround(clip->length * 44100.0));
    const SoundStats s = SoundStats::Of(pcm);
    EXPECT_GT(SoundStats::Dbfs(s.rms), -30.0) << "too quiet";
    EXPECT_LT(s.peak, 0.95) << "too close to clipping";
    EXPECT_GT(s.peak, 0.3);
    const auto [lo, hi] = std::minmax_element(pcm.samples.begin(), pcm.samples.end());
    EXPECT_GT(*lo, -32768);
    EXPECT_LT(*hi, 32767);
    if (!GameSounds::Loops(name)) {
      // A one-shot starts and ends in silence, so it never clicks on or off.
      const auto first = std::abs(pcm.samples.front());
      const auto last = std::abs(pcm.samples.back());
      EXPECT_LT(first, 200);
      EXPECT_LT(last, 50);
    }
  }
}

TEST(GameSoundsTest, LoopsJoinWithoutAClick) {
  for (const std::string& name : GameSounds::Names()) {
    if (!GameSounds::Loops(name)) continue;
    SCOPED_TRACE(name);
    const PcmBuffer pcm = GameSounds::Render(name);
    const SoundStats s = SoundStats::Of(pcm);
    // Going from the last sample to the first is no bigger a step than the music takes anyway
    // just before and after the seam (5 ms either side).
    const double local = StepNearSeam(pcm, 220);
    EXPECT_LE(s.seamStep, 2.0 * local + 1e-4) << "seam " << s.seamStep << " local " << local;
    EXPECT_LE(s.seamStep, 0.1);
  }
}

TEST(GameSoundsTest, MakingAClipTwiceGivesTheSameSamples) {
  for (const std::string& name : GameSounds::Names()) {
    SCOPED_TRACE(name);
    const PcmBuffer a = GameSounds::Render(name);
    const PcmBuffer b = GameSounds::Render(name);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_TRUE(a.samples == b.samples);
  }
}

TEST(GameSoundsTest, MadeInStepsAClipIsTheSameAsMadeAtOnce) {
  for (const std::string& name : GameSounds::Names()) {
    SCOPED_TRACE(name);
    GameSounds::Maker maker(name);
    while (maker.Step()) {
    }
    EXPECT_FALSE(maker.Step()) << "a made clip has no steps left";
    const PcmBuffer stepped = maker.Take();
    const PcmBuffer once = GameSounds::Render(name);
    EXPECT_EQ(stepped.sampleRate, once.sampleRate);
    EXPECT_EQ(stepped.channels, once.channels);
    EXPECT_TRUE(stepped.samples == once.samples);
    // A track is a few hundred milliseconds of work, cut into many short steps.
    if (GameSounds::Clip(name)->isMusic) {
      EXPECT_GT(maker.steps(), 50);
    }
  }
  GameSounds::Maker unknown("nope");
  EXPECT_FALSE(unknown.Step());
  EXPECT_EQ(unknown.steps(), 0);
  EXPECT_TRUE(unknown.Take().samples.empty());
}

TEST(GameSoundsTest, TheFourTracksAreDifferentPieces) {
  const char* music[] = {GameSounds::kTitleMusic, GameSounds::kDesertMusic,
                         GameSounds::kJungleMusic, GameSounds::kSnowMusic};
  std::vector<float> lengths;
  for (const char* m : music)
    lengths.push_back(GameSounds::Clip(m)->length);
  std::sort(lengths.begin(), lengths.end());
  // Different tempos and bar counts: no two tracks share a length.
  EXPECT_EQ(std::adjacent_find(lengths.begin(), lengths.end()), lengths.end());
}

}  // namespace
}  // namespace meander::test
