// The player's sound switch on a device: the sources outside the sound manager (the car's
// engine, the "Canvas" object's source) are silent while it is off, and the sound manager's own
// rules (it gates what it starts; stop, pause and resume always act) are untouched.

#include <cmath>
#include <cstdlib>

#include "content/audio/EngineSound.h"
#include "content/audio/GameAudio.h"
#include "content/audio/GameSoundSetup.h"
#include "content/audio/GameSounds.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipBank.h"
#include "platform/audio/MixerOutput.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "support/EngineAccess.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

std::shared_ptr<const PcmBuffer> Hum(double seconds) {
  auto pcm = std::make_shared<PcmBuffer>();
  pcm->samples.resize(static_cast<std::size_t>(seconds * pcm->sampleRate));
  for (std::size_t i = 0; i < pcm->samples.size(); ++i)
    pcm->samples[i] = static_cast<std::int16_t>(6000.0 * std::sin(0.05 * static_cast<double>(i)));
  return pcm;
}

int Mixer(float volume) {
  return static_cast<int>(std::lround(volume * 128.0f));
}

class SoundSwitchTest : public WorldTest {
 protected:
  SoundSwitchTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    open_ = AudioDevice::Open();
  }
  ~SoundSwitchTest() override { AudioDevice::Close(); }

  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no audio device, not even the dummy driver";
    GameAudio::InstallSoundSwitch(out());
    // Stand-in samples under the game's names: what matters here is who is heard, not what.
    for (const std::string& name : GameSounds::Names())
      AudioDevice::bank()->Add(name, Hum(3.0));
    AudioDevice::bank()->Add("canvas", Hum(3.0));
    EngineAccess::BeginConstruction(scene());
    manager = GameSoundSetup::AddSoundManager(scene());
    engine = GameSoundSetup::AddEngineSound(*scene().CreateObject("PlayerCar"));
    canvas = scene().CreateObject("Canvas")->AddComponent<AudioSource>();
    canvas->clip = MakeClip("canvas", 3.0f);
    canvas->loop = true;
    canvas->playOnAwake = true;
    EngineAccess::EndConstruction(scene());
    Step();
  }

  MixerOutput& out() { return *AudioDevice::output(); }
  void Switch(bool on) {
    GameController::GetInstance()->SetSoundState(on ? Consts::STATE_ON : Consts::STATE_OFF);
  }
  bool Heard(AudioSource* s) { return out().IsSounding(*s) && out().ChannelVolume(*s) > 0; }

  bool open_ = false;
  SoundManager* manager = nullptr;
  AudioSource* engine = nullptr;
  AudioSource* canvas = nullptr;
};

TEST_F(SoundSwitchTest, SourcesOutsideTheManagerAreSilentWhileTheSwitchIsOff) {
  ASSERT_TRUE(Heard(engine));
  ASSERT_TRUE(Heard(canvas));
  EXPECT_EQ(out().ChannelVolume(*engine), Mixer(engine->volume()));

  Switch(false);
  Step();
  // Still playing, so they come back where they are, but not heard.
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_TRUE(out().IsSounding(*engine));
  EXPECT_EQ(out().ChannelVolume(*engine), 0);
  EXPECT_EQ(out().ChannelVolume(*canvas), 0);
  // Volume changes while off are kept for later, not heard now.
  canvas->SetVolume(0.5f);
  EXPECT_EQ(out().ChannelVolume(*canvas), 0);
  // Started while off: silent from the first sample.
  engine->Play();
  EXPECT_TRUE(out().IsSounding(*engine));
  EXPECT_EQ(out().ChannelVolume(*engine), 0);

  Switch(true);
  Step();
  EXPECT_TRUE(Heard(engine));
  EXPECT_EQ(out().ChannelVolume(*canvas), Mixer(0.5f));
}

TEST_F(SoundSwitchTest, TheManagersOwnSoundsKeepTheManagersRules) {
  manager->PlayTopBGM();
  manager->PlayBtnClickSE();
  ASSERT_TRUE(Heard(manager->topBGM.get()));
  ASSERT_TRUE(Heard(manager->btnClickSE.get()));

  Switch(false);
  Step();
  // What the manager started is not muted by the switch: the effect plays out, and the music
  // goes only when the manager is told to stop it.
  EXPECT_TRUE(Heard(manager->btnClickSE.get()));
  EXPECT_TRUE(Heard(manager->topBGM.get()));
  // Its gate: nothing new starts while off.
  manager->PlayCrashSound();
  manager->PlayGamePlayBGM("desert");
  EXPECT_FALSE(manager->crashSound->isPlaying());
  EXPECT_FALSE(out().IsSounding(*manager->crashSound));
  EXPECT_TRUE(manager->topBGM->isPlaying());
  // Pause, resume and stop act whatever the switch says, on the device too.
  manager->PauseSound();
  EXPECT_TRUE(out().IsPausedOnDevice(*manager->topBGM));
  manager->ResumeSound();
  EXPECT_TRUE(Heard(manager->topBGM.get()));
  manager->StopAllBGM();
  EXPECT_FALSE(out().IsSounding(*manager->topBGM));

  Switch(true);
  manager->PlayGamePlayBGM("snow");
  EXPECT_TRUE(Heard(manager->snowBGM.get()));
}

TEST_F(SoundSwitchTest, OnlyTheManagersOwnSourcesAreExempt) {
  const Handle<AudioSource>* own[] = {
      &manager->topBGM,      &manager->desertBGM,
      &manager->jungleBGM,   &manager->snowBGM,
      &manager->btnClickSE,  &manager->startGameSE,
      &manager->gameClearSE, &manager->crashSound,
      &manager->nearMissSE,  &manager->skidSE,
      &manager->hornSE,      &manager->cutInSE,
      &manager->gameOverSE,  &manager->trafficCrashSound,
      &manager->starSE,
  };
  for (const Handle<AudioSource>* h : own) {
    SCOPED_TRACE((*h)->gameObject().name());
    EXPECT_FALSE(GameAudio::FollowsSoundSwitch(**h));
  }
  EXPECT_TRUE(GameAudio::FollowsSoundSwitch(*engine));
  EXPECT_TRUE(GameAudio::FollowsSoundSwitch(*canvas));
  // A second source on the manager's own object is not one of its own.
  auto* extra = manager->gameObject().AddComponent<AudioSource>();
  EXPECT_TRUE(GameAudio::FollowsSoundSwitch(*extra));
  // Without a manager in the scene, every source follows the switch.
  scene().Destroy(&manager->gameObject());
  EXPECT_TRUE(GameAudio::FollowsSoundSwitch(*engine));
}

}  // namespace
}  // namespace meander::test
