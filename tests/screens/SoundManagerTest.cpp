// The sound manager's gate on the player's sound switch and, under it, on the stored music and
// effects switches and music volume; its music bookkeeping and what pausing and resuming touch,
// with the headless audio sources keeping state and position.

#include <functional>
#include <string>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/store/SettingsStore.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Builds a sound manager on headless sources for each test and checks what its calls to play,
// stop, pause and resume do to them. The constructor hands the manager its sources and runs one
// frame, so a test begins with them started. Tests set the shared switches through SoundOn and
// Store, call the manager, then compare two views of the result: Music asks the sources
// themselves, while Listed asks the manager's own list. Checking both catches a track that plays
// unlisted or is listed after it was stopped. The stored settings outlive single calls, so tests
// that loop over cases set them again for each row.
class SoundManagerTest : public WorldTest {
 protected:
  SoundManagerTest() {
    sm = scene().CreateObject("SoundManager")->AddComponent<SoundManager>();
    sm->topBGM = Source("TopBGM", 60.0f, true);
    sm->desertBGM = Source("DesertBGM", 60.0f, true);
    sm->jungleBGM = Source("JungleBGM", 60.0f, true);
    sm->snowBGM = Source("SnowBGM", 60.0f, true);
    sm->btnClickSE = Source("BtnClick", 0.2f, false);
    sm->startGameSE = Source("StartGame", 1.0f, false);
    sm->gameClearSE = Source("GameClear", 2.0f, false);
    sm->crashSound = Source("Crash", 0.5f, false);
    sm->nearMissSE = Source("NearMiss", 0.5f, false);
    sm->skidSE = Source("Skid", 0.7f, false);
    sm->hornSE = Source("Horn", 0.5f, false);
    sm->cutInSE = Source("CutIn", 1.0f, false);
    sm->gameOverSE = Source("GameOver", 1.8f, false);
    sm->trafficCrashSound = Source("TrafficCrash", 0.45f, false);
    sm->countdownSE = Source("Countdown", 0.2f, false);
    sm->countdownGoSE = Source("CountdownGo", 0.5f, false);
    sm->starSE = Source("Star", 0.7f, false);
    Step();  // the sources start and advance from here on
  }
  // The returned pointer is only borrowed, since the component belongs to the object created in
  // the scene. The loop flag also picks the volume, so looping sources count as music and the
  // others as effects.
  AudioSource* Source(const std::string& name, float length, bool loop) {
    auto* s = scene().CreateObject(name)->AddComponent<AudioSource>();
    s->clip = MakeClip(name, length, loop);
    s->loop = loop;
    s->SetVolume(loop ? kSceneMusicVolume : kSceneEffectVolume);
    return s;
  }
  // Only stores the state. Music that is already playing goes on until StopAllBGM or
  // ApplyMusicSettings is called.
  void SoundOn(bool on) {
    GameController::GetInstance()->SetSoundState(on ? Consts::STATE_ON : Consts::STATE_OFF);
  }
  /// Which music sources play, as "top desert jungle snow" flags.
  std::string Music() const {
    std::string out;
    for (const auto* s : {&sm->topBGM, &sm->desertBGM, &sm->jungleBGM, &sm->snowBGM})
      out += (*s)->isPlaying() ? '1' : '0';
    return out;
  }
  // Exactly one entry is required, so a former track left in the list fails the check even when
  // the wanted one is there too.
  bool Listed(const Handle<AudioSource>& s) const {
    return sm->listAudioPlaying.size() == 1 && sm->listAudioPlaying[0] == s;
  }

  /// The settings panel's stored values; -1 deletes the key.
  static void Store(const char* key, int value) {
    // Deleting differs from storing 0: a missing key counts as switched on, a stored 0 as switched
    // off.
    if (value < 0) {
      SettingsStore::DeleteKey(key);
    } else {
      SettingsStore::SetInt(key, value);
    }
  }

  // The two volumes differ from each other and from 1, so a scaled music volume, an untouched one
  // and an effect's volume can be told apart.
  static constexpr float kSceneMusicVolume = 0.6f;
  static constexpr float kSceneEffectVolume = 0.85f;
  SoundManager* sm;
};

TEST_F(SoundManagerTest, EachStageNameStartsItsOwnTrackAloneAndListsIt) {
  struct Case {
    const char* name;
    const char* music;
    // A pointer to member lets the table name a source before any manager is involved;
    // sm->*c.track then picks it from this test's manager.
    Handle<AudioSource> SoundManager::*track;
  };
  const Case cases[] = {{"desert", "0100", &SoundManager::desertBGM},
                        {"jungle", "0010", &SoundManager::jungleBGM},
                        {"snow", "0001", &SoundManager::snowBGM}};
  // Gives the first case a track to stop as well: "1000" has to become "0100". Each later case
  // starts with the track of the one before it still playing.
  sm->PlayTopBGM();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sm->PlayGamePlayBGM(c.name);
    EXPECT_EQ(Music(), c.music);
    EXPECT_TRUE(Listed(sm->*c.track));
  }
}

TEST_F(SoundManagerTest, UnknownNameStopsAllMusicAndStartsNoneNotEvenOnResume) {
  // Names are matched exactly, so a capital letter or a leading space makes a name unknown, and
  // the title music cannot be reached this way.
  for (const char* name : {"Desert", "DESERT", " desert", "forest", "top"}) {
    SCOPED_TRACE(name);
    // Started anew in each round, so that silence afterwards proves a stop and not just that
    // nothing was started.
    sm->PlayGamePlayBGM("jungle");
    sm->PlayGamePlayBGM(name);
    EXPECT_EQ(Music(), "0000");
    EXPECT_TRUE(sm->listAudioPlaying.empty());
    sm->ResumeSound();
    EXPECT_EQ(Music(), "0000");
  }
}

TEST_F(SoundManagerTest, EmptyNameChangesNothing) {
  sm->PlayGamePlayBGM("snow");
  StepSeconds(1.0);
  // No frame runs between this reading and the check. A restart would show as a position of 0 and
  // a play count of 2.
  float at = sm->snowBGM->time();
  sm->PlayGamePlayBGM("");
  EXPECT_EQ(Music(), "0001");
  EXPECT_TRUE(Listed(sm->snowBGM));
  EXPECT_FLOAT_EQ(sm->snowBGM->time(), at);
  EXPECT_EQ(sm->snowBGM->playCount(), 1);
}

TEST_F(SoundManagerTest, WithSoundOffNothingStartsButStopPauseAndResumeStillAct) {
  // Started while the sound is still on, so that stop, pause and resume have something to act on
  // once it is off.
  sm->PlayTopBGM();
  sm->PlayCrashSound();
  SoundOn(false);
  sm->PlayGamePlayBGM("desert");
  sm->PlayBtnClickSE();
  sm->PlayStartGameSE();
  sm->PlayGameClearSE();
  EXPECT_EQ(Music(), "1000");  // the gate refused the stage music, so the title music plays on
  EXPECT_TRUE(Listed(sm->topBGM));
  EXPECT_FALSE(sm->btnClickSE->isPlaying());
  EXPECT_FALSE(sm->startGameSE->isPlaying());
  EXPECT_FALSE(sm->gameClearSE->isPlaying());
  EXPECT_EQ(sm->crashSound->playCount(), 1);

  sm->PauseSound();
  EXPECT_TRUE(sm->topBGM->isPaused());
  sm->ResumeSound();
  EXPECT_TRUE(sm->topBGM->isPlaying());
  sm->StopAllBGM();
  EXPECT_EQ(Music(), "0000");
  EXPECT_TRUE(sm->listAudioPlaying.empty());
  sm->PlayTopBGM();
  EXPECT_EQ(Music(), "0000");

  // The switch is read anew at every call.
  SoundOn(true);
  sm->PlayTopBGM();
  sm->PlayBtnClickSE();
  EXPECT_EQ(Music(), "1000");
  EXPECT_TRUE(sm->btnClickSE->isPlaying());
}

TEST_F(SoundManagerTest, TitleMusicRestartsFromItsBeginning) {
  sm->PlayTopBGM();
  StepSeconds(2.0);
  EXPECT_GT(sm->topBGM->time(), 1.9f);
  // No step follows before the position is read, so it must be exactly 0 and not merely small.
  sm->PlayTopBGM();
  EXPECT_EQ(sm->topBGM->time(), 0.0f);
  EXPECT_EQ(sm->topBGM->playCount(), 2);
  EXPECT_TRUE(Listed(sm->topBGM));
}

TEST_F(SoundManagerTest, PausesAreNotCountedAndHoldThePosition) {
  sm->PlayGamePlayBGM("desert");
  StepSeconds(1.0);
  sm->PauseSound();
  // If pauses were counted, the single resume below would leave the track paused.
  sm->PauseSound();
  float held = sm->desertBGM->time();
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(sm->desertBGM->time(), held);
  sm->ResumeSound();
  EXPECT_TRUE(sm->desertBGM->isPlaying());
  StepSeconds(0.5);
  // The half second is added up frame by frame, hence a tolerance instead of an exact comparison.
  EXPECT_NEAR(sm->desertBGM->time(), held + 0.5f, 1e-3f);
}

TEST_F(SoundManagerTest, PauseLeavesEffectsAloneAndSwitchingOffLetsThemEnd) {
  sm->PlayGamePlayBGM("jungle");
  sm->PlayGameClearSE();
  sm->PauseSound();
  EXPECT_TRUE(sm->jungleBGM->isPaused());
  EXPECT_TRUE(sm->gameClearSE->isPlaying());
  sm->ResumeSound();

  // What the title page's sound button does when it switches off.
  SoundOn(false);
  sm->StopAllBGM();
  EXPECT_EQ(Music(), "0000");
  StepSeconds(1.0);
  EXPECT_TRUE(sm->gameClearSE->isPlaying());
  // Together with the second before, 2.1 s have passed, just beyond the 2.0 s of the clip. The
  // effect ends by running out, not by being stopped.
  StepSeconds(1.1);
  EXPECT_FALSE(sm->gameClearSE->isPlaying());
}

TEST_F(SoundManagerTest, EffectPlayedAgainRestartsAndNeverJoinsTheMusicList) {
  sm->PlayStartGameSE();
  // Half of the 1.0 s clip has played, so the second call meets a source that is still running.
  StepSeconds(0.5);
  sm->PlayStartGameSE();
  EXPECT_EQ(sm->startGameSE->time(), 0.0f);
  EXPECT_EQ(sm->startGameSE->playCount(), 2);
  EXPECT_TRUE(sm->listAudioPlaying.empty());
}

TEST_F(SoundManagerTest, TheMusicAndEffectsSwitchesGateEveryStartUnderTheSoundSwitch) {
  struct Case {
    bool sound;
    int music;   // -1: never stored
    int effect;  // -1: never stored
    bool musicPlays;
    bool effectsPlay;
  };
  // A switch counts as on when its key is missing or holds 3; 0, 1 and 4 all count as off. The
  // last row has both switches at 3 and still expects silence, because the sound switch is off.
  const Case cases[] = {{true, -1, -1, true, true}, {true, 3, 3, true, true},
                        {true, 0, 3, false, true},  {true, 1, -1, false, true},
                        {true, 3, 0, true, false},  {true, -1, 4, true, false},
                        {false, 3, 3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "sound " << c.sound << ", music " << c.music << ", effect " << c.effect);
    // Clears the track of the previous row, which could otherwise be taken for one that this row
    // started.
    sm->StopAllBGM();
    SoundOn(c.sound);
    // The keys are spelled out instead of taken from Consts, so the rows also pin the names under
    // which the values are stored.
    Store("Music", c.music);
    Store("Effect", c.effect);
    sm->PlayTopBGM();
    EXPECT_EQ(Music(), c.musicPlays ? "1000" : "0000");
    sm->PlayGamePlayBGM("jungle");
    EXPECT_EQ(Music(), c.musicPlays ? "0010" : "0000");
    // Two tracks were asked for, yet at most one is listed, because the second replaces the first.
    EXPECT_EQ(sm->listAudioPlaying.size(), c.musicPlays ? 1u : 0u);

    SoundManager& m = *sm;
    // Pairs each call with the one source it has to start, so a call wired to another effect's
    // source fails.
    const std::pair<std::function<void()>, AudioSource*> effects[] = {
        {[&m] { m.PlayBtnClickSE(); }, m.btnClickSE.get()},
        {[&m] { m.PlayStartGameSE(); }, m.startGameSE.get()},
        {[&m] { m.PlayGameClearSE(); }, m.gameClearSE.get()},
        {[&m] { m.PlayCrashSound(); }, m.crashSound.get()},
        {[&m] { m.PlayNearMissSE(); }, m.nearMissSE.get()},
        {[&m] { m.PlaySkidSE(); }, m.skidSE.get()},
        {[&m] { m.PlayHornSE(); }, m.hornSE.get()},
        {[&m] { m.PlayCutInSE(); }, m.cutInSE.get()},
        {[&m] { m.PlayGameOverSE(); }, m.gameOverSE.get()},
        {[&m] { m.PlayTrafficCrashSound(); }, m.trafficCrashSound.get()},
        {[&m] { m.PlayCountdownSE(); }, m.countdownSE.get()},
        {[&m] { m.PlayCountdownGoSE(); }, m.countdownGoSE.get()},
        {[&m] { m.PlayStarSE(1); }, m.starSE.get()}};
    for (const auto& [play, source] : effects) {
      // Play counts run on from row to row, so only the difference made by this call is compared.
      const int before = source->playCount();
      play();
      EXPECT_EQ(source->playCount(), before + (c.effectsPlay ? 1 : 0));
    }
  }
}

// The manager remembers the track last asked for, even when the music switch refused it, and
// ApplyMusicSettings starts that track once the switch allows it. StopAllBGM forgets it, so
// settings changed later cannot bring back music that a caller ended on purpose.
TEST_F(SoundManagerTest, MusicSwitchedOffStopsAtOnceAndSwitchedOnStartsTheTrackAskedForAgain) {
  sm->PlayGamePlayBGM("jungle");
  SettingsStore::SetInt(Consts::KEY_MUSIC, 0);
  sm->ApplyMusicSettings();
  EXPECT_EQ(Music(), "0000");
  EXPECT_TRUE(sm->listAudioPlaying.empty());
  sm->ResumeSound();  // an ad or the pause menu closing brings nothing back
  EXPECT_EQ(Music(), "0000");

  // Asked for while switched off, the title music is what comes back.
  sm->PlayTopBGM();
  EXPECT_EQ(Music(), "0000");
  SettingsStore::SetInt(Consts::KEY_MUSIC, 3);
  sm->ApplyMusicSettings();
  EXPECT_EQ(Music(), "1000");
  EXPECT_TRUE(Listed(sm->topBGM));
  sm->ApplyMusicSettings();  // no change: no restart
  // The request refused while the music was off did not count as a play; the one start came from
  // ApplyMusicSettings.
  EXPECT_EQ(sm->topBGM->playCount(), 1);

  // Music a caller stopped (the goal, the sound button) stays stopped.
  sm->StopAllBGM();
  SettingsStore::SetInt(Consts::KEY_MUSIC, 0);
  sm->ApplyMusicSettings();
  SettingsStore::SetInt(Consts::KEY_MUSIC, 3);
  sm->ApplyMusicSettings();
  EXPECT_EQ(Music(), "0000");
  // The music switch is on here, so the silence shows that an unknown name is not kept as a track
  // to bring back.
  sm->PlayGamePlayBGM("other");
  sm->ApplyMusicSettings();
  EXPECT_EQ(Music(), "0000");

  // The sound switch is over the music switch.
  sm->PlayGamePlayBGM("snow");
  // The music switch still holds 3, so only the sound switch can be what silences the track.
  SoundOn(false);
  sm->ApplyMusicSettings();
  EXPECT_EQ(Music(), "0000");
  sm->PlayTopBGM();
  sm->ApplyMusicSettings();
  EXPECT_EQ(Music(), "0000");
}

TEST_F(SoundManagerTest, TheStoredVolumeScalesTheScenesMusicVolumesAndLeavesTheEffects) {
  struct Case {
    float stored;  // below -5: never stored
    float scale;
  };
  // Stored values are held to the range 0 to 1, so 2.0 acts as 1.0 and -1.0 as 0.0. The marker for
  // a missing key is -9 because -1 is itself a value under test.
  const Case cases[] = {{-9.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    if (c.stored < -5.0f) {
      SettingsStore::DeleteKey(Consts::KEY_MUSIC_VOLUME);
    } else {
      SettingsStore::SetFloat(Consts::KEY_MUSIC_VOLUME, c.stored);
    }
    // Starting a track makes the manager read the volume again. It scales the scene's volume, not
    // the current one: 0.5 gives 0.3, 0.0 gives 0, and the next row must be back at 0.6, which
    // scaling the current 0 could never reach.
    sm->PlayGamePlayBGM("desert");
    for (const auto* music : {&sm->topBGM, &sm->desertBGM, &sm->jungleBGM, &sm->snowBGM})
      EXPECT_FLOAT_EQ((*music)->volume(), kSceneMusicVolume * c.scale);
    EXPECT_FLOAT_EQ(sm->btnClickSE->volume(), kSceneEffectVolume);
  }

  // A change heard at once ...
  sm->PlayTopBGM();
  SettingsStore::SetFloat(Consts::KEY_MUSIC_VOLUME, 0.25f);
  sm->ApplyMusicSettings();
  EXPECT_FLOAT_EQ(sm->topBGM->volume(), kSceneMusicVolume * 0.25f);
  EXPECT_EQ(sm->topBGM->playCount(), 1);
  // ... and by a manager that starts later, before it plays anything.
  auto* later = scene().CreateObject("LaterSoundManager")->AddComponent<SoundManager>();
  // Set before the step in which the manager starts, because that is when the stored volume is
  // applied: 0.6 * 0.25 = 0.15.
  later->snowBGM = Source("LaterSnowBGM", 60.0f, true);
  Step();
  EXPECT_FLOAT_EQ(later->snowBGM->volume(), kSceneMusicVolume * 0.25f);
}

}  // namespace
}  // namespace meander::test
