// The audio device on SDL2_mixer (the dummy driver plays in real time without sound hardware):
// one channel per source, play, stop, pause, unpause, loop, volume, pitch, clips that arrive
// late, released channels, and a missing device.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipBank.h"
#include "platform/audio/MixerOutput.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

using namespace std::chrono_literals;

// A steady tone: every stretch of it is as loud as any other, so a moving voice is audible.
std::shared_ptr<const PcmBuffer> Tone(double seconds, int channels = 1, int rate = 44100) {
  auto pcm = std::make_shared<PcmBuffer>();
  pcm->sampleRate = rate;
  pcm->channels = channels;
  const auto frames = static_cast<std::size_t>(seconds * rate);
  pcm->samples.resize(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      pcm->samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          static_cast<std::int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / rate));
    }
  }
  return pcm;
}

// Waits (really: the device plays in real time) until `done` holds, at most `limit`.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

class AudioDeviceTest : public WorldTest {
 protected:
  AudioDeviceTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    open_ = AudioDevice::Open();
  }
  ~AudioDeviceTest() override { AudioDevice::Close(); }

  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no audio device, not even the dummy driver";
    AudioDevice::bank()->Add("tone", Tone(2.0));
    AudioDevice::bank()->Add("stereo", Tone(2.0, 2));
    AudioDevice::bank()->Add("beep", Tone(0.1));
  }

  MixerOutput& out() { return *AudioDevice::output(); }

  AudioSource* Source(const std::string& clip, float length, bool loop = false) {
    auto* s = scene().CreateObject("Source " + clip)->AddComponent<AudioSource>();
    s->clip = MakeClip(clip, length);
    s->loop = loop;
    return s;
  }

  bool open_ = false;
};

TEST_F(AudioDeviceTest, EachSourcePlaysStopsAndPausesOnItsOwnChannel) {
  AudioSource* a = Source("tone", 2.0f, true);
  AudioSource* b = Source("stereo", 2.0f, true);
  EXPECT_EQ(out().ChannelOf(*a), -1);  // no channel until it plays
  a->Play();
  b->Play();
  ASSERT_GE(out().ChannelOf(*a), 0);
  ASSERT_GE(out().ChannelOf(*b), 0);
  EXPECT_NE(out().ChannelOf(*a), out().ChannelOf(*b));
  EXPECT_TRUE(out().IsSounding(*a));
  EXPECT_TRUE(out().IsSounding(*b));

  a->Pause();
  EXPECT_TRUE(out().IsPausedOnDevice(*a));
  EXPECT_FALSE(out().IsSounding(*a));
  EXPECT_TRUE(out().IsSounding(*b));
  a->UnPause();
  EXPECT_TRUE(out().IsSounding(*a));

  b->Stop();
  EXPECT_FALSE(out().IsSounding(*b));
  EXPECT_TRUE(out().IsSounding(*a));
  b->Play();
  EXPECT_TRUE(out().IsSounding(*b));
}

TEST_F(AudioDeviceTest, PauseHoldsThePositionAndUnpauseContinuesFromIt) {
  AudioSource* music = Source("stereo", 2.0f, true);
  music->Play();
  ASSERT_TRUE(WaitFor([&] { return out().PlayedSeconds(*music) > 0.1; }));
  music->Pause();
  const double held = out().PlayedSeconds(*music);
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(out().PlayedSeconds(*music), held);
  music->UnPause();
  ASSERT_TRUE(WaitFor([&] { return out().PlayedSeconds(*music) > held + 0.05; }));
  // Continued, not restarted: a restart would be near 0 again.
  EXPECT_GT(out().PlayedSeconds(*music), held);

  music->Play();  // Play always starts over
  EXPECT_LT(out().PlayedSeconds(*music), 0.02);
}

TEST_F(AudioDeviceTest, LoopingWrapsAndAOneShotEndsWithItsClip) {
  AudioSource* loop = Source("beep", 0.1f, true);
  AudioSource* once = Source("beep", 0.1f, false);
  loop->Play();
  once->Play();
  // Let both clocks run past the end of the clip, frames and device alike.
  for (int i = 0; i < 30; ++i) {
    Step();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(out().IsSounding(*loop));
  EXPECT_LT(out().PlayedSeconds(*loop), 0.1 + 1e-6);  // wrapped round
  EXPECT_FALSE(once->isPlaying());
  ASSERT_TRUE(WaitFor([&] {
    Step();
    return !out().IsSounding(*once);
  }));
}

TEST_F(AudioDeviceTest, VolumeAndPitchReachTheDevice) {
  AudioSource* normal = Source("tone", 2.0f, true);
  AudioSource* high = Source("tone", 2.0f, true);
  normal->SetVolume(0.5f);
  normal->Play();
  EXPECT_EQ(out().ChannelVolume(*normal), 64);
  normal->SetVolume(1.0f);
  EXPECT_EQ(out().ChannelVolume(*normal), 128);

  high->SetPitch(2.0f);
  high->Play();
  normal->Play();
  ASSERT_TRUE(WaitFor([&] { return out().PlayedSeconds(*normal) > 0.3; }));
  // Both advance in the same device callbacks, the pitched one twice as far.
  const double ratio = out().PlayedSeconds(*high) / out().PlayedSeconds(*normal);
  EXPECT_NEAR(ratio, 2.0, 0.3);
}

TEST_F(AudioDeviceTest, ASourceWaitsForItsClipAndStartsWhereItsClockIs) {
  AudioSource* late = Source("late", 2.0f, true);
  late->Play();
  EXPECT_TRUE(out().IsWaitingForClip(*late));
  EXPECT_FALSE(out().IsSounding(*late));
  Step(30);  // half a second on the source's clock
  EXPECT_TRUE(out().IsWaitingForClip(*late));

  AudioDevice::bank()->Add("late", Tone(2.0));
  Step();
  EXPECT_FALSE(out().IsWaitingForClip(*late));
  EXPECT_TRUE(out().IsSounding(*late));
  EXPECT_NEAR(out().PlayedSeconds(*late), late->time(), 0.05);
}

TEST_F(AudioDeviceTest, AStoppedOrPausedWaitingSourceDoesNotStartWhenItsClipArrives) {
  AudioSource* stopped = Source("later", 2.0f, true);
  AudioSource* paused = Source("later", 2.0f, true);
  stopped->Play();
  paused->Play();
  stopped->Stop();
  paused->Pause();
  AudioDevice::bank()->Add("later", Tone(2.0));
  Step(2);
  EXPECT_FALSE(out().IsSounding(*stopped));
  EXPECT_FALSE(out().IsSounding(*paused));
  paused->UnPause();
  Step();
  EXPECT_TRUE(out().IsSounding(*paused));
}

// Music is made on request and kept only while a source wants it.
class AudioDeviceMusicTest : public AudioDeviceTest {
 protected:
  void SetUp() override {
    AudioDeviceTest::SetUp();
    if (IsSkipped()) return;
    AudioDevice::bank()->SetMaker([this](const std::string& name) { asked.push_back(name); });
  }

  AudioSource* Music(const std::string& clip) {
    auto* s = scene().CreateObject("Music " + clip)->AddComponent<AudioSource>();
    s->clip = MakeClip(clip, 2.0f, /*isMusic=*/true);
    s->loop = true;
    return s;
  }
  ClipBank& bank() { return *AudioDevice::bank(); }
  bool InBank(const std::string& clip) { return bank().Find(clip) != nullptr; }

  std::vector<std::string> asked;  // what the bank asked its maker for, in order
};

TEST_F(AudioDeviceMusicTest, MusicIsAskedForWhenFirstPlayedAndStartsWhereItsClockIs) {
  AudioSource* music = Music("song");
  music->Play();
  EXPECT_EQ(asked, std::vector<std::string>{"song"});
  EXPECT_TRUE(out().IsWaitingForClip(*music));
  Step(30);       // half a second on the source's clock while the clip is made
  music->Play();  // asked for already: not asked again
  EXPECT_EQ(asked.size(), 1u);
  Step(30);
  ASSERT_TRUE(bank().Deliver("song", Tone(2.0, 2)));
  Step();
  EXPECT_TRUE(out().IsSounding(*music));
  EXPECT_NEAR(out().PlayedSeconds(*music), music->time(), 0.05);
  EXPECT_GT(music->time(), 0.4f);
  // A clip nobody asked for is not taken.
  EXPECT_FALSE(bank().Deliver("unasked", Tone(2.0, 2)));
  EXPECT_FALSE(InBank("unasked"));
}

TEST_F(AudioDeviceMusicTest, OtherMusicAskedForDropsTheMusicNoSourceHolds) {
  AudioSource* stopped = Music("stopped");
  AudioSource* paused = Music("paused");
  AudioSource* playing = Music("playing");
  AudioSource* waiting = Music("waiting");
  AudioSource* given = Music("given up");
  for (AudioSource* s : {stopped, paused, playing, waiting, given})
    s->Play();
  for (const char* name : {"stopped", "paused", "playing"})
    ASSERT_TRUE(bank().Deliver(name, Tone(2.0, 2)));
  Step();
  stopped->Stop();
  paused->Pause();
  given->Stop();
  AudioSource* effect = Source("tone", 2.0f);  // kept clips are never dropped
  effect->Play();
  effect->Stop();

  AudioSource* next = Music("next");
  next->Play();
  const struct {
    const char* clip;
    bool inBank;
    bool asked;
  } cases[] = {
      {"stopped", false, false},  // no source holds it: dropped
      {"paused", true, false},    // a paused source still holds its clip
      {"playing", true, false},
      {"waiting", false, true},    // still asked for: the source waits for it
      {"given up", false, false},  // its source stopped waiting: the request is withdrawn
      {"next", false, true},
      {"tone", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    EXPECT_EQ(InBank(c.clip), c.inBank);
    EXPECT_EQ(bank().IsRequested(c.clip), c.asked);
  }
  EXPECT_FALSE(bank().Deliver("given up", Tone(2.0, 2)));
  ASSERT_TRUE(bank().Deliver("waiting", Tone(2.0, 2)));
  Step();
  EXPECT_TRUE(out().IsSounding(*waiting));
  paused->UnPause();
  EXPECT_TRUE(out().IsSounding(*paused));

  // Dropped music comes back when it is asked for again.
  asked.clear();
  stopped->Play();
  EXPECT_EQ(asked, std::vector<std::string>{"stopped"});
  EXPECT_TRUE(out().IsWaitingForClip(*stopped));
  ASSERT_TRUE(bank().Deliver("stopped", Tone(2.0, 2)));
  Step();
  EXPECT_TRUE(out().IsSounding(*stopped));
  EXPECT_TRUE(InBank("next") || bank().IsRequested("next"));
}

TEST_F(AudioDeviceTest, DestroyedSourcesGiveTheirChannelsBack) {
  const int start = out().allocatedChannels();
  for (int i = 0; i < 3 * start; ++i) {
    AudioSource* s = Source("tone", 2.0f, true);
    s->Play();
    ASSERT_TRUE(out().IsSounding(*s));
    scene().Destroy(&s->gameObject());
    Step();
  }
  EXPECT_EQ(out().allocatedChannels(), start);
}

TEST_F(AudioDeviceTest, MoreSourcesThanChannelsGrowTheMixer) {
  const int start = out().allocatedChannels();
  std::vector<AudioSource*> sources;
  for (int i = 0; i < start + 5; ++i) {
    sources.push_back(Source("tone", 2.0f, true));
    sources.back()->Play();
  }
  std::set<int> channels;
  for (AudioSource* s : sources) {
    EXPECT_TRUE(out().IsSounding(*s));
    channels.insert(out().ChannelOf(*s));
  }
  EXPECT_EQ(channels.size(), sources.size());
  EXPECT_GT(out().allocatedChannels(), start);
}

TEST_F(AudioDeviceTest, ClosingTheDeviceLeavesSourcesSilentButWorking) {
  AudioSource* s = Source("tone", 2.0f, true);
  s->Play();
  AudioDevice::Close();
  EXPECT_EQ(AudioOutput::Current(), nullptr);
  s->Pause();
  s->UnPause();
  Step(3);
  EXPECT_TRUE(s->isPlaying());
  // A new device does not mistake the old channel for one of its own.
  ASSERT_TRUE(AudioDevice::Open());
  AudioDevice::bank()->Add("tone", Tone(2.0));
  EXPECT_EQ(out().ChannelOf(*s), -1);
  s->Play();
  EXPECT_TRUE(out().IsSounding(*s));
}

// Without a device: one warning, no output, and sources keep their state as headless.
TEST(AudioDeviceMissingTest, NoDeviceMeansOneWarningAndSilentPlay) {
  ResetGlobals();
  LogCapture logs;
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  const bool opened = AudioDevice::Open();
  if (saved.empty()) {
    unsetenv("SDL_AUDIODRIVER");
  } else {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  }
  EXPECT_FALSE(opened);
  EXPECT_FALSE(AudioDevice::isOpen());
  EXPECT_EQ(AudioOutput::Current(), nullptr);
  EXPECT_EQ(AudioDevice::bank(), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
  EXPECT_EQ(logs.lines().size(), 1u);
  EXPECT_TRUE(logs.Contains("no audio device"));
  AudioDevice::Close();  // harmless

  World world;
  world.scenes().Register("Test", [](Scene&) {});
  world.LoadSceneNow("Test");
  auto* s = world.scene()->CreateObject("s")->AddComponent<AudioSource>();
  s->clip = MakeClip("tone", 1.0f);
  s->Play();
  world.Step(0.5);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace meander::test
