// Making the clips on a worker thread into a clip bank: the title music and the effects at
// once, stage music only when the bank is asked for it, and on a device only the music that
// plays stays in memory. On a main-thread queue a music track is made over many short steps.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "content/audio/GameSoundSetup.h"
#include "content/audio/GameSounds.h"
#include "content/audio/SoundRenderer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipBank.h"
#include "platform/audio/MixerOutput.h"
#include "platform/system/JobQueue.h"
#include "screens/SoundManager.h"
#include "support/EngineAccess.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// What is made before anything is asked for: the title music and the fourteen effects.
constexpr std::size_t kMadeAtStart = 15;

bool WaitFor(const std::function<bool()>& done,
             std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

void ExpectMadeAtItsLength(const ClipBank& bank, const std::string& name) {
  SCOPED_TRACE(name);
  ClipBank::Pcm pcm = bank.Find(name);
  ASSERT_NE(pcm, nullptr);
  EXPECT_EQ(static_cast<long>(pcm->frames()),
            std::lround(GameSounds::Clip(name)->length * 44100.0));
}

// What the worker reported, from its own thread.
struct Reports {
  std::mutex mutex;
  bool ready = false;
  SoundRenderer::Report report;
  std::vector<std::string> made;
  std::vector<std::thread::id> threads;

  std::function<void(const SoundRenderer::Report&)> OnReady() {
    return [this](const SoundRenderer::Report& r) {
      std::lock_guard lock(mutex);
      report = r;
      ready = true;
      threads.push_back(std::this_thread::get_id());
    };
  }
  SoundRenderer::Made OnMade() {
    return [this](const std::string& name, double) {
      std::lock_guard lock(mutex);
      made.push_back(name);
      threads.push_back(std::this_thread::get_id());
    };
  }
};

TEST(SoundRendererTest, MakesTheTitleMusicAndTheEffectsAtOnceAndNoStageMusic) {
  auto bank = std::make_shared<ClipBank>();
  Reports reports;
  SoundRenderer renderer(bank, reports.OnReady(), reports.OnMade());
  ASSERT_TRUE(WaitFor([&] { return renderer.ready(); }));
  std::lock_guard lock(reports.mutex);
  ASSERT_TRUE(reports.ready);
  EXPECT_FALSE(reports.report.stopped);
  EXPECT_EQ(reports.report.clips, static_cast<int>(kMadeAtStart));
  EXPECT_GT(reports.report.titleMs, 0.0);
  EXPECT_LE(reports.report.titleMs, reports.report.readyMs);
  EXPECT_EQ(bank->size(), kMadeAtStart);
  for (const std::string& name : GameSounds::Names()) {
    const bool stageMusic = GameSounds::Clip(name)->isMusic && name != GameSounds::kTitleMusic;
    if (stageMusic) {
      EXPECT_EQ(bank->Find(name), nullptr) << name;
    } else {
      ExpectMadeAtItsLength(*bank, name);
    }
  }
  EXPECT_EQ(reports.made, std::vector<std::string>{GameSounds::kTitleMusic});
}

TEST(SoundRendererTest, MakesStageMusicOnTheWorkerWhenItIsAskedFor) {
  auto bank = std::make_shared<ClipBank>();
  Reports reports;
  SoundRenderer renderer(bank, reports.OnReady(), reports.OnMade());
  ASSERT_TRUE(WaitFor([&] { return renderer.ready(); }));
  const int before = renderer.made();

  bank->Request(GameSounds::kSnowMusic);
  // Asking returns at once: the clip is made elsewhere.
  EXPECT_EQ(bank->Find(GameSounds::kSnowMusic), nullptr);
  EXPECT_TRUE(bank->IsRequested(GameSounds::kSnowMusic));
  ASSERT_TRUE(WaitFor([&] { return bank->Find(GameSounds::kSnowMusic) != nullptr; }));
  ExpectMadeAtItsLength(*bank, GameSounds::kSnowMusic);
  bank->Request(GameSounds::kSnowMusic);  // there already: not made again
  bank->Request("bgm_nowhere");           // not the game's: nothing to make
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(renderer.made(), before + 1);

  std::lock_guard lock(reports.mutex);
  EXPECT_EQ(reports.made.back(), GameSounds::kSnowMusic);
  for (std::thread::id id : reports.threads)
    EXPECT_NE(id, std::this_thread::get_id());
}

TEST(SoundRendererTest, MusicWithdrawnWhileItIsMadeIsNotKept) {
  auto bank = std::make_shared<ClipBank>();
  SoundRenderer renderer(bank, {});
  ASSERT_TRUE(WaitFor([&] { return renderer.ready(); }));
  const int before = renderer.made();
  bank->Request(GameSounds::kJungleMusic);
  bank->DropUnwanted({});  // withdrawn before or while the worker makes it
  bank->Request(GameSounds::kDesertMusic);
  ASSERT_TRUE(WaitFor([&] { return bank->Find(GameSounds::kDesertMusic) != nullptr; }));
  EXPECT_LE(renderer.made(), before + 2);
  EXPECT_EQ(bank->Find(GameSounds::kJungleMusic), nullptr);
  EXPECT_FALSE(bank->IsRequested(GameSounds::kJungleMusic));
}

// The game's sound manager on a device with the renderer behind the bank.
class GameMusicTest : public WorldTest {
 protected:
  GameMusicTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    open_ = AudioDevice::Open();
  }
  ~GameMusicTest() override {
    renderer.reset();
    AudioDevice::Close();
  }

  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no audio device, not even the dummy driver";
    renderer = std::make_unique<SoundRenderer>(AudioDevice::bank(), nullptr, reports.OnMade());
    ASSERT_TRUE(WaitFor([&] { return renderer->ready(); }));
    EngineAccess::BeginConstruction(scene());
    manager = GameSoundSetup::AddSoundManager(scene());
    EngineAccess::EndConstruction(scene());
    Step();
  }

  MixerOutput& out() { return *AudioDevice::output(); }
  ClipBank& bank() { return *AudioDevice::bank(); }
  bool InBank(const char* clip) { return bank().Find(clip) != nullptr; }
  // Steps frames (in real time: the device plays in real time) until `source` sounds.
  bool StepUntilSounding(AudioSource& source) {
    return WaitFor([&] {
      Step();
      return out().IsSounding(source);
    });
  }

  bool open_ = false;
  Reports reports;
  std::unique_ptr<SoundRenderer> renderer;
  SoundManager* manager = nullptr;
};

TEST_F(GameMusicTest, StageMusicIsMadeWhenItFirstPlaysAndOnlyThePlayingMusicStays) {
  manager->PlayTopBGM();
  ASSERT_TRUE(StepUntilSounding(*manager->topBGM));

  manager->PlayGamePlayBGM("desert");
  AudioSource& desert = *manager->desertBGM;
  EXPECT_TRUE(out().IsWaitingForClip(desert));    // Play never makes the clip itself
  EXPECT_FALSE(InBank(GameSounds::kTitleMusic));  // stopped: let go at once
  Step(20);
  ASSERT_TRUE(StepUntilSounding(desert));
  EXPECT_NEAR(out().PlayedSeconds(desert), desert.time(), 0.05);
  EXPECT_GT(desert.time(), 0.3f);  // started where its clock was, not from the top

  manager->PauseSound();  // the in-game menu: paused music keeps its clip
  manager->btnClickSE->Play();
  EXPECT_TRUE(InBank(GameSounds::kDesertMusic));
  manager->ResumeSound();
  EXPECT_TRUE(out().IsSounding(desert));

  manager->PlayGamePlayBGM("snow");
  EXPECT_FALSE(InBank(GameSounds::kDesertMusic));
  ASSERT_TRUE(StepUntilSounding(*manager->snowBGM));
  EXPECT_FALSE(InBank(GameSounds::kDesertMusic));
  for (const char* effect :
       {GameSounds::kClick, GameSounds::kStart, GameSounds::kClear, GameSounds::kCrash,
        GameSounds::kNearMiss, GameSounds::kSkid, GameSounds::kHorn, GameSounds::kTrafficCrash,
        GameSounds::kCutIn, GameSounds::kGameOver, GameSounds::kStar})
    EXPECT_TRUE(InBank(effect)) << effect;

  manager->PlayTopBGM();  // the title comes back, made again
  ASSERT_TRUE(StepUntilSounding(*manager->topBGM));
  EXPECT_FALSE(InBank(GameSounds::kSnowMusic));

  std::lock_guard lock(reports.mutex);
  EXPECT_EQ(reports.made,
            (std::vector<std::string>{GameSounds::kTitleMusic, GameSounds::kDesertMusic,
                                      GameSounds::kSnowMusic, GameSounds::kTitleMusic}));
  for (std::thread::id id : reports.threads)
    EXPECT_NE(id, std::this_thread::get_id());
}

TEST(SoundRendererTest, StopsAfterTheClipInHandWhenItGoes) {
  auto bank = std::make_shared<ClipBank>();
  SoundRenderer::Report report;
  bool reported = false;
  {
    SoundRenderer renderer(bank, [&](const SoundRenderer::Report& r) {
      report = r;
      reported = true;
    });
  }
  ASSERT_TRUE(reported);
  EXPECT_TRUE(report.stopped);
  EXPECT_LT(report.clips, static_cast<int>(kMadeAtStart));
  EXPECT_EQ(bank->size(), static_cast<std::size_t>(report.clips));
  // The bank outlives the renderer and no longer calls it.
  bank->Request(GameSounds::kSnowMusic);
  EXPECT_TRUE(bank->IsRequested(GameSounds::kSnowMusic));
}

// Pumps with no budget, one step each, until `done`; the steps it took (0 if never done).
int PumpUntil(JobQueue& jobs, const std::function<bool()>& done, int limit = 100000) {
  for (int steps = 1; steps <= limit; ++steps) {
    if (jobs.Pump(std::chrono::milliseconds(0)) != 1u) return 0;
    if (done()) return steps;
  }
  return 0;
}

TEST(SoundRendererTest, OnAMainThreadQueueMusicTakesManyStepsAndEachEffectOne) {
  JobQueue jobs(JobQueue::Mode::MainThread);
  auto bank = std::make_shared<ClipBank>();
  Reports reports;
  {
    SoundRenderer renderer(bank, reports.OnReady(), reports.OnMade(), jobs);
    EXPECT_EQ(bank->size(), 0u) << "nothing is made before the frames run the jobs";
    // The title music over many frames, each pump one short step when its budget is spent.
    const int titleSteps = PumpUntil(jobs, [&] { return bank->size() == 1u; });
    EXPECT_GT(titleSteps, 50);
    ExpectMadeAtItsLength(*bank, GameSounds::kTitleMusic);
    // Then the effects, one a step.
    for (std::size_t clips = 2; clips <= kMadeAtStart; ++clips) {
      EXPECT_EQ(jobs.Pump(std::chrono::milliseconds(0)), 1u);
      EXPECT_EQ(bank->size(), clips);
      EXPECT_FALSE(renderer.ready());
    }
    EXPECT_EQ(jobs.Pump(std::chrono::milliseconds(0)), 1u);
    EXPECT_TRUE(renderer.ready());

    bank->Request(GameSounds::kDesertMusic);
    const int desertSteps =
        PumpUntil(jobs, [&] { return bank->Find(GameSounds::kDesertMusic) != nullptr; });
    EXPECT_GT(desertSteps, 50);
    ExpectMadeAtItsLength(*bank, GameSounds::kDesertMusic);
    EXPECT_EQ(jobs.pending(), 0u);
    EXPECT_TRUE(bank->Find(GameSounds::kDesertMusic)->samples ==
                GameSounds::Render(GameSounds::kDesertMusic).samples);
  }
  std::lock_guard lock(reports.mutex);
  EXPECT_EQ(reports.report.clips, static_cast<int>(kMadeAtStart));
  EXPECT_FALSE(reports.report.stopped);
  EXPECT_EQ(reports.made,
            (std::vector<std::string>{GameSounds::kTitleMusic, GameSounds::kDesertMusic}));
  for (std::thread::id id : reports.threads)
    EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(SoundRendererTest, OnAMainThreadQueueMusicWithdrawnHalfwayIsMadeNoFurther) {
  JobQueue jobs(JobQueue::Mode::MainThread);
  auto bank = std::make_shared<ClipBank>();
  SoundRenderer renderer(bank, {}, {}, jobs);
  ASSERT_GT(PumpUntil(jobs, [&] { return renderer.ready(); }), 0);
  const int before = renderer.made();
  bank->Request(GameSounds::kSnowMusic);
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(jobs.Pump(std::chrono::milliseconds(0)), 1u);
  ASSERT_EQ(jobs.pending(), 1u) << "still under way";
  bank->DropUnwanted({});
  EXPECT_EQ(jobs.Pump(std::chrono::milliseconds(0)), 1u);
  EXPECT_EQ(jobs.pending(), 0u);
  EXPECT_EQ(renderer.made(), before);
  EXPECT_EQ(bank->Find(GameSounds::kSnowMusic), nullptr);

  // Asked for again: made from the top.
  bank->Request(GameSounds::kSnowMusic);
  EXPECT_GT(PumpUntil(jobs, [&] { return bank->Find(GameSounds::kSnowMusic) != nullptr; }), 50);
  EXPECT_EQ(renderer.made(), before + 1);
  ExpectMadeAtItsLength(*bank, GameSounds::kSnowMusic);
}

TEST(SoundRendererTest, OnAMainThreadQueueItGoesWithItsClipsNotMadeAndMakesNoMore) {
  for (bool titleDone : {false, true}) {
    SCOPED_TRACE(titleDone ? "after the title music" : "halfway through the title music");
    JobQueue jobs(JobQueue::Mode::MainThread);
    auto bank = std::make_shared<ClipBank>();
    SoundRenderer::Report report;
    {
      SoundRenderer renderer(
          bank, [&](const SoundRenderer::Report& r) { report = r; }, {}, jobs);
      if (titleDone) {
        ASSERT_GT(PumpUntil(jobs, [&] { return bank->size() == 1u; }), 0);
      } else {
        for (int i = 0; i < 10; ++i)
          jobs.Pump(std::chrono::milliseconds(0));
      }
      bank->Request(GameSounds::kSnowMusic);
    }
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.clips, titleDone ? 1 : 0);
    EXPECT_EQ(jobs.pending(), 0u);
    EXPECT_EQ(jobs.Pump(), 0u);
    EXPECT_EQ(bank->size(), titleDone ? 1u : 0u);
  }
}

TEST(SoundRendererTest, HeldBackItMakesNothingUntilToldAndThenGoesOnAsUsual) {
  for (JobQueue::Mode mode : {JobQueue::Mode::MainThread, JobQueue::Mode::Threaded}) {
    SCOPED_TRACE(mode == JobQueue::Mode::MainThread ? "main thread" : "threaded");
    JobQueue jobs(mode, 2);
    auto bank = std::make_shared<ClipBank>();
    std::atomic<bool> go{false};
    std::atomic<int> asked{0};
    {
      SoundRenderer renderer(bank, {}, {}, jobs, [&] {
        ++asked;
        return go.load();
      });
      // Frames go by (or the workers wait): the question is asked now and then, nothing made.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
      while (std::chrono::steady_clock::now() < until) {
        jobs.Pump(std::chrono::milliseconds(0));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_EQ(bank->size(), 0u);
      EXPECT_GE(asked.load(), 2);
      EXPECT_LT(asked.load(), 60) << "asked every few milliseconds, not in a spin";
      go = true;
      ASSERT_TRUE(WaitFor([&] {
        jobs.Pump();
        return renderer.ready();
      }));
      EXPECT_EQ(bank->size(), kMadeAtStart);
      ExpectMadeAtItsLength(*bank, GameSounds::kTitleMusic);
    }
    // Gone while held back: nothing left queued to run on a renderer that is no more.
    {
      SoundRenderer renderer(bank, {}, {}, jobs, [] { return false; });
      std::this_thread::sleep_for(std::chrono::milliseconds(12));
      jobs.Pump(std::chrono::milliseconds(0));
    }
    EXPECT_EQ(jobs.pending(), 0u);
  }
}

}  // namespace
}  // namespace meander::test
