// The title scene's settings panel and first-start help: stored values shown and stored again
// the old way (3 for on), the quality level switched at once, the music untouched by the
// toggles, and the help that stays ten real seconds once.

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/QualitySettings.h"
#include "platform/time/Time.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "screens/Settings.h"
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
  bool MusicPlays() { return Obj("TopBGM").GetComponent<AudioSource>()->isPlaying(); }
};

TEST_F(SettingsTest, AnEmptyStoreShowsEverythingOffAndZeroWhileTheMusicPlaysOn) {
  Settings& s = OpenSettings();
  EXPECT_FALSE(s.Music->isOn());
  EXPECT_FALSE(s.Effect->isOn());
  EXPECT_EQ(s.qualityDrop->value(), 0);
  EXPECT_FLOAT_EQ(s.musicVolume->value(), 0.0f);
  // The list showed the engine's level, so showing the stored index applied it.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_FALSE(QualitySettings::expensiveChangesRequested());
  EXPECT_TRUE(MusicPlays());
  Tap("btnCloseSettings");
  EXPECT_FALSE(Shown("settingsPanel"));
}

TEST_F(SettingsTest, StoredValuesAreShownWithOnMeaningExactlyThree) {
  struct Case {
    int music;
    int effect;
    int quality;
    float volume;
    bool musicOn;
    bool effectOn;
  };
  const Case cases[] = {
      {3, 0, 2, 0.75f, true, false}, {1, 3, 1, 1.0f, false, true}, {0, 4, 9, 0.25f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << ", effect " << c.effect);
    SettingsStore::SetInt("Music", c.music);
    SettingsStore::SetInt("Effect", c.effect);
    SettingsStore::SetInt("Quality", c.quality);
    SettingsStore::SetFloat("MusicVolume", c.volume);
    Settings& s = OpenSettings();
    StepSeconds(0.1);
    EXPECT_EQ(s.Music->isOn(), c.musicOn);
    EXPECT_EQ(s.Effect->isOn(), c.effectOn);
    EXPECT_FLOAT_EQ(s.musicVolume->value(), c.volume);
    // A change on showing is stored again as a tap's would be; an index beyond the list is the
    // last level.
    const int shownQuality = c.quality < QualitySettings::levelCount() ? c.quality : 2;
    EXPECT_EQ(s.qualityDrop->value(), shownQuality);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), shownQuality);
    EXPECT_EQ(SettingsStore::GetInt("Music"), c.musicOn ? 3 : c.music);
    EXPECT_EQ(SettingsStore::GetInt("Effect"), c.effectOn ? 3 : c.effect);
  }
}

TEST_F(SettingsTest, TogglesStoreAtTheEndOfTheFrameOfTheChangeAndLeaveTheMusicAlone) {
  SettingsStore::SetInt("Music", 3);
  SettingsStore::SetInt("Effect", 3);
  Settings& s = OpenSettings();
  ASSERT_TRUE(s.Music->isOn());
  struct Case {
    const char* toggle;
    const char* key;
  };
  for (Case c : {Case{"toggleMusic", "Music"}, Case{"toggleEffect", "Effect"}}) {
    SCOPED_TRACE(c.toggle);
    int beforeEndOfFrame = -1;
    world.SetRenderHook([&] { beforeEndOfFrame = SettingsStore::GetInt(c.key); });
    Tap(c.toggle);
    EXPECT_EQ(beforeEndOfFrame, 3);
    EXPECT_EQ(SettingsStore::GetInt(c.key), 0);
    Tap(c.toggle);
    EXPECT_EQ(SettingsStore::GetInt(c.key), 3);
    world.SetRenderHook(nullptr);
    EXPECT_TRUE(MusicPlays());
  }
}

TEST_F(SettingsTest, QualityIsStoredAndSwitchedAtOnceAndTheVolumeFollowsTheSlider) {
  OpenSettings();
  ASSERT_EQ(QualitySettings::GetQualityLevel(), 0);
  int atRender = -1;
  world.SetRenderHook([&] { atRender = QualitySettings::GetQualityLevel(); });
  Tap("dropQuality");
  Tap("Item 2");
  EXPECT_EQ(atRender, 2);
  EXPECT_EQ(SettingsStore::GetInt("Quality"), 2);
  EXPECT_FALSE(QualitySettings::expensiveChangesRequested());
  world.SetRenderHook(nullptr);

  Tap("sliderMusicVolume");  // at its middle
  EXPECT_NEAR(SettingsStore::GetFloat("MusicVolume"), 0.5f, 1e-3f);
  EXPECT_TRUE(MusicPlays());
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsStore::DeleteAll();
    QualitySettings::Reset();
    if (c.stored >= 0) SettingsStore::SetInt("Quality", c.stored);
    Settings::ApplyStoredQuality();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    EXPECT_EQ(SettingsStore::GetInt("Quality", -1), c.after);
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
    SettingsStore::DeleteKey("FirstHelp");
    OpenTitle();
    const double opened = Time::realtimeSinceStartup();
    Time::SetTimeScale(scale);
    EXPECT_TRUE(Shown("helpPanel"));
    const double gone = TimeWhen([&] { return !Shown("helpPanel"); }, 12.0);
    EXPECT_NEAR(gone - opened, 10.0, 1.0 / 60.0);
    EXPECT_EQ(SettingsStore::GetInt("FirstHelp"), 3);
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
  EXPECT_FALSE(SettingsStore::HasKey("FirstHelp"));
  OpenTitle();
  EXPECT_TRUE(Shown("helpPanel"));

  Tap("btnCloseHelp");
  EXPECT_FALSE(Shown("helpPanel"));
  Tap("btnHelp");
  EXPECT_TRUE(Shown("helpPanel"));
  StepSeconds(10.5);
  EXPECT_EQ(SettingsStore::GetInt("FirstHelp"), 3);
  // Seen once, it still comes up when asked for.
  OpenTitle();
  EXPECT_FALSE(Shown("helpPanel"));
  Tap("btnHelp");
  StepSeconds(11.0);
  EXPECT_TRUE(Shown("helpPanel"));
}

}  // namespace
}  // namespace meander::test
