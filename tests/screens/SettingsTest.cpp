// The title scene's settings panel and first-start help: stored values shown, and changes stored
// the old way (3 for on); what a fresh store shows and plays; the music, effects and volume
// following the panel at once and at the next start, under the sound button; the quality level
// switched at once, the garage's older values read as the levels they name; and the help that
// stays ten real seconds once.

#include <string>

#include "content/audio/GameSoundSetup.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/QualitySettings.h"
#include "platform/time/Time.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "screens/Settings.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "support/TitleTestWorld.h"

namespace meander::test {
namespace {

class SettingsTest : public TitleTest {
 protected:
  Settings& OpenSettings() {
    OpenTitle();
    Tap("btnSettings");  // the panel starts in the frame it is shown
    EXPECT_TRUE(Shown("settingsPanel"));
    return *Obj("settingsPanel").GetComponent<Settings>();
  }
  AudioSource& Source(const char* name) { return *Obj(name).GetComponent<AudioSource>(); }
  bool MusicPlays() { return Source("TopBGM").isPlaying(); }
  int Clicks() { return Source("BtnClickSE").playCount(); }
  static constexpr float kFull = GameSoundSetup::kMusicVolume;
};

TEST_F(SettingsTest, AFreshStoreShowsWhatPlaysAndOpeningThePanelWritesNothing) {
  const int drawn = QualitySettings::GetQualityLevel();
  Settings& s = OpenSettings();
  StepSeconds(0.1);
  EXPECT_TRUE(s.Music->isOn());
  EXPECT_TRUE(s.Effect->isOn());
  EXPECT_FLOAT_EQ(s.musicVolume->value(), 1.0f);
  EXPECT_EQ(s.qualityDrop->value(), drawn);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), drawn);
  EXPECT_TRUE(MusicPlays());
  EXPECT_FLOAT_EQ(Source("TopBGM").volume(), kFull);
  for (const char* key : {"Music", "Effect", "MusicVolume", "Quality"})
    EXPECT_FALSE(SettingsStore::HasKey(key)) << key;
  Tap("btnCloseSettings");
  EXPECT_FALSE(Shown("settingsPanel"));
}

TEST_F(SettingsTest, StoredValuesAreShownWithOnMeaningExactlyThreeAndKeptAsStored) {
  struct Case {
    int music;
    int effect;
    int quality;
    float volume;
    bool musicOn;
    bool effectOn;
    int level;  // the quality level shown and switched to
  };
  const Case cases[] = {{3, 0, 2, 0.75f, true, false, 2},
                        {1, 3, 1, 1.0f, false, true, 1},
                        {0, 4, 9, 0.25f, false, false, 2},
                        // The garage's older menu stores Medium as 3 and High as 5.
                        {3, 3, 3, 0.5f, true, true, 1},
                        {0, 3, 5, 0.0f, false, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "music " << c.music << ", effect " << c.effect << ", quality " << c.quality);
    SettingsStore::SetInt(Consts::KEY_MUSIC, c.music);
    SettingsStore::SetInt(Consts::KEY_EFFECT, c.effect);
    SettingsStore::SetInt(Consts::KEY_QUALITY, c.quality);
    SettingsStore::SetFloat(Consts::KEY_MUSIC_VOLUME, c.volume);
    Settings& s = OpenSettings();
    StepSeconds(0.1);
    EXPECT_EQ(s.Music->isOn(), c.musicOn);
    EXPECT_EQ(s.Effect->isOn(), c.effectOn);
    EXPECT_FLOAT_EQ(s.musicVolume->value(), c.volume);
    EXPECT_EQ(s.qualityDrop->value(), c.level);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    EXPECT_EQ(MusicPlays(), c.musicOn);
    // Showing a value is no change of it: a file's values stay as they were written.
    EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_MUSIC), c.music);
    EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_EFFECT), c.effect);
    EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_QUALITY), c.quality);
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat(Consts::KEY_MUSIC_VOLUME), c.volume);
  }
}

TEST_F(SettingsTest, TheMusicToggleStopsAndStartsTheTitleMusicAtOnceUnderTheSoundButton) {
  OpenSettings();
  ASSERT_TRUE(MusicPlays());
  int beforeEndOfFrame = -1;
  world.SetRenderHook([&] { beforeEndOfFrame = SettingsStore::GetInt(Consts::KEY_MUSIC, -1); });
  Tap("toggleMusic");
  world.SetRenderHook(nullptr);
  EXPECT_EQ(beforeEndOfFrame, -1);  // stored at the end of the frame of the change
  EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_MUSIC), 0);
  EXPECT_FALSE(MusicPlays());
  // Stopped, not paused: an interstitial closing does not bring it back.
  EXPECT_FALSE(Source("TopBGM").isPaused());
  page().OnInterstitialOpened();
  page().OnInterstitialClosed();
  EXPECT_FALSE(MusicPlays());
  Tap("toggleMusic");
  EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_MUSIC), 3);
  EXPECT_TRUE(MusicPlays());

  // The sound button silences everything whatever the toggles say ...
  Tap("btnCloseSettings");
  Tap("btnSound");
  EXPECT_FALSE(MusicPlays());
  Tap("btnSettings");
  Tap("toggleMusic");
  Tap("toggleMusic");
  EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_MUSIC), 3);
  EXPECT_FALSE(MusicPlays());
  // ... and switched on again leaves the music to its toggle.
  Tap("toggleMusic");
  Tap("btnCloseSettings");
  Tap("btnSound");
  EXPECT_TRUE(GameController::GetInstance()->IsSoundOn());
  EXPECT_FALSE(MusicPlays());
  Tap("btnSettings");
  Tap("toggleMusic");
  EXPECT_TRUE(MusicPlays());
}

TEST_F(SettingsTest, TheEffectsToggleSilencesTheButtonClicksAtOnce) {
  OpenSettings();
  int clicks = Clicks();
  Tap("toggleEffect");
  EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_EFFECT), 0);
  Tap("btnCloseSettings");
  Tap("btnInfo");
  Tap("btnCloseAbout");
  EXPECT_EQ(Clicks(), clicks);
  EXPECT_TRUE(MusicPlays());

  Tap("btnSettings");
  Tap("toggleEffect");
  EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_EFFECT), 3);
  clicks = Clicks();
  Tap("btnCloseSettings");
  EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(SettingsTest, QualityIsStoredAndSwitchedAtOnceAndTheSliderSetsTheMusicVolume) {
  OpenSettings();
  ASSERT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::defaultLevel());
  int atRender = -1;
  world.SetRenderHook([&] { atRender = QualitySettings::GetQualityLevel(); });
  Tap("dropQuality");
  Tap("Item 1");
  EXPECT_EQ(atRender, 1);
  EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_QUALITY), 1);
  EXPECT_FALSE(QualitySettings::expensiveChangesRequested());
  world.SetRenderHook(nullptr);

  Tap("sliderMusicVolume");  // at its middle
  EXPECT_NEAR(SettingsStore::GetFloat(Consts::KEY_MUSIC_VOLUME), 0.5f, 1e-3f);
  EXPECT_TRUE(MusicPlays());
  EXPECT_NEAR(Source("TopBGM").volume(), kFull * 0.5f, 1e-3f);
}

TEST_F(SettingsTest, TheTitleStartsWithTheStoredSoundSettings) {
  struct Case {
    const char* what;
    const char* key;
    float value;  // a float for "MusicVolume", else an int
    bool music;
    float volume;
    bool clicks;
  };
  const Case cases[] = {{"nothing stored", nullptr, 0, true, kFull, true},
                        {"music off", "Music", 0, false, kFull, true},
                        {"music not 3", "Music", 1, false, kFull, true},
                        {"effects off", "Effect", 0, true, kFull, false},
                        {"quarter volume", "MusicVolume", 0.25f, true, kFull * 0.25f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsStore::DeleteAll();
    SettingsStore::SetInt(Consts::KEY_FIRST_HELP, 3);
    if (c.key && std::string(c.key) == "MusicVolume") {
      SettingsStore::SetFloat(c.key, c.value);
    } else if (c.key) {
      SettingsStore::SetInt(c.key, static_cast<int>(c.value));
    }
    OpenTitle();
    EXPECT_EQ(MusicPlays(), c.music);
    EXPECT_NEAR(Source("TopBGM").volume(), c.volume, 1e-4f);
    const int clicks = Clicks();
    Tap("btnInfo");
    EXPECT_EQ(Clicks(), clicks + (c.clicks ? 1 : 0));
  }
}

TEST_F(SettingsTest, ADrawingRunStartsAtTheStoredQualityOrStoresItsOwnForThePanel) {
  struct Case {
    const char* what;
    int stored;  // -1: nothing stored
    int level;   // the level the run starts at
    int after;   // "Quality" then
  };
  const int finest = QualitySettings::defaultLevel();
  const Case cases[] = {
      {"first start", -1, finest, finest},
      {"cheapest chosen", 0, 0, 0},
      {"beyond the list", 9, finest, 9},
      {"the garage's Medium", 3, 1, 3},
      {"between the garage's Medium and High", 4, finest, 4},
      {"the garage's High", 5, finest, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsStore::DeleteAll();
    QualitySettings::Reset();
    if (c.stored >= 0) SettingsStore::SetInt(Consts::KEY_QUALITY, c.stored);
    Settings::ApplyStoredQuality();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_QUALITY, -1), c.after);
  }

  // After a first start the panel opens on the level that is drawn and leaves it there.
  SettingsStore::DeleteAll();
  QualitySettings::Reset();
  Settings::ApplyStoredQuality();
  Settings& s = OpenSettings();
  EXPECT_EQ(s.qualityDrop->value(), finest);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), finest);
}

class StartingHelpTest : public TitleTest {};

TEST_F(StartingHelpTest, TheHelpStaysTenRealSecondsOnceAtAnyTimeScaleAndNeverAgain) {
  for (float scale : {0.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    SettingsStore::DeleteKey(Consts::KEY_FIRST_HELP);
    OpenTitle();
    const double opened = Time::realtimeSinceStartup();
    Time::SetTimeScale(scale);
    EXPECT_TRUE(Shown("helpPanel"));
    const double gone = TimeWhen([&] { return !Shown("helpPanel"); }, 12.0);
    EXPECT_NEAR(gone - opened, 10.0, 1.0 / 60.0);
    EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_FIRST_HELP), 3);
    // Next visit: hidden before anything is drawn.
    OpenTitle();
    EXPECT_FALSE(Shown("helpPanel"));
  }
}

TEST_F(StartingHelpTest, LeavingEarlyShowsItAgainNextTimeAndTheButtonsOpenAndCloseIt) {
  UseStandInPlayScenes();
  OpenTitle();
  StepSeconds(5.0);
  world.LoadScene("Desert");
  Step();
  EXPECT_FALSE(SettingsStore::HasKey(Consts::KEY_FIRST_HELP));
  OpenTitle();
  EXPECT_TRUE(Shown("helpPanel"));

  Tap("btnCloseHelp");
  EXPECT_FALSE(Shown("helpPanel"));
  Tap("btnHelp");
  EXPECT_TRUE(Shown("helpPanel"));
  StepSeconds(10.5);
  EXPECT_EQ(SettingsStore::GetInt(Consts::KEY_FIRST_HELP), 3);
  // Seen once, it still comes up when asked for.
  OpenTitle();
  EXPECT_FALSE(Shown("helpPanel"));
  Tap("btnHelp");
  StepSeconds(11.0);
  EXPECT_TRUE(Shown("helpPanel"));
}

}  // namespace
}  // namespace meander::test
