// Pitch of an audio source, headless: the clip's clock runs at the pitch's rate.

#include "platform/audio/AudioSource.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Checks that an audio source's clock advances by real time multiplied by pitch, reading it
// through time() and isPlaying() with no device opened. Each test builds sources through the
// fixture and sets the pitch before Play, then steps the world.
class AudioSourcePitchTest : public WorldTest {
 protected:
  AudioSource* Source(float length, bool loop) {
    auto* s = scene().CreateObject("s")->AddComponent<AudioSource>();
    s->clip = MakeClip("c", length);
    s->loop = loop;
    return s;
  }
};

TEST_F(AudioSourcePitchTest, ThePositionAdvancesAtThePitchAndIsClamped) {
  const std::pair<float, float> cases[] = {
      {1.0f, 1.0f},
      {2.0f, 2.0f},
      {0.5f, 0.5f},
      {10.0f, AudioSource::kMaxPitch},
      {0.0f, AudioSource::kMinPitch},
      {-1.0f, AudioSource::kMinPitch},
  };
  for (auto [asked, used] : cases) {
    SCOPED_TRACE(asked);
    // A clip of 100 seconds keeps the end out of reach, so after one second time() equals the
    // pitch in use.
    AudioSource* s = Source(100.0f, false);
    s->SetPitch(asked);
    EXPECT_EQ(s->pitch(), used);
    s->Play();
    Step(60);  // one real second
    EXPECT_NEAR(s->time(), used, 1e-3f);
  }
}

TEST_F(AudioSourcePitchTest, AHigherPitchEndsAOneShotSoonerAndWrapsALoopSooner) {
  AudioSource* once = Source(1.0f, false);
  AudioSource* loop = Source(1.0f, true);
  once->SetPitch(2.0f);
  loop->SetPitch(2.0f);
  once->Play();
  loop->Play();
  // At pitch 2 this is 0.9 clip seconds, just short of the end.
  StepSeconds(0.45);
  EXPECT_TRUE(once->isPlaying());
  StepSeconds(0.1);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(loop->isPlaying());
  // The tolerance covers one frame, which at pitch 2 moves the clock by 1/30 second.
  EXPECT_NEAR(loop->time(), 0.1f, 0.04f);  // 1.1 clip seconds, wrapped
}

}  // namespace
}  // namespace meander::test
