// The progress store: keys, defaults and the two conventions of stored yes/no values.

#include "platform/resources/Config.h"
#include "platform/store/SettingsStore.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Checks the progress getters and setters of GameController against the raw keys in SettingsStore,
// in both directions. Some tests write through the controller and read the key, others plant a key
// and ask the controller, so a changed key text or a changed reading rule fails here. The tests
// count on starting with an empty store.
class GameControllerTest : public WorldTest {
 protected:
  GameController& gc = *GameController::GetInstance();
};

TEST_F(GameControllerTest, AFreshInstallReadsAsTheGameStartsOut) {
  // Sound is the one yes/no value here that reads as on when its key is missing; the others read
  // as off.
  EXPECT_TRUE(gc.IsSoundOn());
  for (int level = 1; level <= 3; ++level) {
    for (int stage = 1; stage <= Consts::MAX_STAGE_NUMBER; ++stage) {
      // Stage 1 of each level is open from the start, and the other fifteen are locked.
      EXPECT_EQ(gc.IsStageUnlocked(level, stage), stage == 1) << level << "/" << stage;
      EXPECT_FALSE(gc.IsStageCleared(level, stage));
    }
  }
  EXPECT_EQ(gc.GetPlayingLevel(), 0);
  EXPECT_EQ(gc.GetPlayingStage(), 0);
  EXPECT_EQ(gc.GetRetryCount(), 0);
  EXPECT_EQ(gc.GetClearCountToShowInterstitialAd(), 0);
  EXPECT_FALSE(gc.IsRequestReviewApp());
  EXPECT_FALSE(gc.NeedShowInterstitialOnTop());
  // Has to stay after the getters above, as it shows that none of them stored its default.
  EXPECT_TRUE(SettingsStore::values().empty());  // reads write nothing
}

TEST_F(GameControllerTest, StageKeysPutTheStageFirst) {
  // The arguments are level, then stage, while the key names the stage first: level 3, stage 2 is
  // stored under 2_in_3.
  gc.UnlockStage(3, 2);
  EXPECT_EQ(SettingsStore::GetInt("key_is_stage_unlocked_2_in_3"), Consts::STATE_ON);
  EXPECT_TRUE(gc.IsStageUnlocked(3, 2));
  // Asks for the swapped pair, which would read as unlocked if the getter mixed up the two
  // numbers.
  EXPECT_FALSE(gc.IsStageUnlocked(2, 3));
  gc.UnlockStage(1, 2);
  EXPECT_TRUE(SettingsStore::HasKey("key_is_stage_unlocked_2_in_1"));
  EXPECT_FALSE(SettingsStore::HasKey("key_is_stage_unlocked_1_in_2"));
  gc.ClearStage(1, 16);
  EXPECT_EQ(SettingsStore::GetInt("key_is_stage_cleared_16_in_1"), Consts::STATE_ON);
  EXPECT_TRUE(gc.IsStageCleared(1, 16));
}

TEST_F(GameControllerTest, StageBestsReadAsNoneUntilARunIsCountedAndOnlyEverRise) {
  // A store from before the bests were kept: the stage is cleared, but no best is known.
  SettingsStore::SetInt("key_is_stage_cleared_4_in_2", Consts::STATE_ON);
  // kNone keeps "never counted" apart from a best of 0 percent. Stars have no such value: no
  // record and no stars both read as 0.
  EXPECT_EQ(gc.GetBestShare(2, 4), GameController::kNone);
  EXPECT_EQ(gc.GetBestStars(2, 4), 0);
  EXPECT_FALSE(SettingsStore::HasKey("key_best_share_4_in_2"));

  // The kept flags are what the Keep calls return, true when a new best was written; the best
  // values are what reads back afterwards. The rows share one stage and build on each other, so
  // their order matters.
  struct Case {
    int share, stars;
    bool shareKept, starsKept;
    int bestShare, bestStars;
  };
  const Case runs[] = {
      // A wreck at the start still counts as a first run.
      {0, 0, true, false, 0, 0},
      {40, 0, true, false, 40, 0},
      // Worse or equal: nothing written.
      {25, 0, false, false, 40, 0},
      {40, 0, false, false, 40, 0},
      {100, 2, true, true, 100, 2},
      {100, 1, false, false, 100, 2},
      {100, 3, false, true, 100, 3},
  };
  for (const Case& c : runs) {
    SCOPED_TRACE(testing::Message() << c.share << "% " << c.stars << " stars");
    // A first share of 0 is kept because it beats kNone, but 0 stars do not beat 0. In the last
    // row the share only equals 100 and is refused, while the stars still rise from 2 to 3: the
    // two bests are judged separately.
    EXPECT_EQ(gc.KeepBestShare(2, 4, c.share), c.shareKept);
    EXPECT_EQ(gc.KeepBestStars(2, 4, c.stars), c.starsKept);
    EXPECT_EQ(gc.GetBestShare(2, 4), c.bestShare);
    EXPECT_EQ(gc.GetBestStars(2, 4), c.bestStars);
  }
  // Stage first, as the other stage keys; other stages and levels keep their own.
  EXPECT_EQ(SettingsStore::GetInt("key_best_share_4_in_2"), 100);
  EXPECT_EQ(SettingsStore::GetInt("key_best_stars_4_in_2"), 3);
  // Level 4, stage 2 is the same pair the other way round and must not see the record of level 2,
  // stage 4.
  EXPECT_EQ(gc.GetBestShare(4, 2), GameController::kNone);
  EXPECT_EQ(gc.GetBestStars(2, 5), 0);
}

TEST_F(GameControllerTest, StageOneIsUnlockedWhateverItsKeyHolds) {
  // This is stage 1 of level 2, stored as locked; the getter must not let that shut the player out
  // of a level's first stage.
  SettingsStore::SetInt("key_is_stage_unlocked_1_in_2", Consts::STATE_OFF);
  EXPECT_TRUE(gc.IsStageUnlocked(2, 1));
}

TEST_F(GameControllerTest, OnlyOneReadsAsYesForTheProgressKeys) {
  // The legacy "3 means yes" convention does not apply to the key_ values.
  for (int stored : {3, 2, -1, 0}) {
    SCOPED_TRACE(stored);
    SettingsStore::SetInt("key_sound_state", stored);
    // Stage 5 is used because stage 1 reads as unlocked whatever is stored.
    SettingsStore::SetInt("key_is_stage_unlocked_5_in_1", stored);
    SettingsStore::SetInt("key_is_stage_cleared_5_in_1", stored);
    SettingsStore::SetInt("key_requets_review_app", stored);
    SettingsStore::SetInt("key_need_show_interstitial_on_top", stored);
    // A stored 0 turns the sound off, although a missing key reads as on: the default applies only
    // when nothing is stored.
    EXPECT_FALSE(gc.IsSoundOn());
    EXPECT_FALSE(gc.IsStageUnlocked(1, 5));
    EXPECT_FALSE(gc.IsStageCleared(1, 5));
    EXPECT_FALSE(gc.IsRequestReviewApp());
    EXPECT_FALSE(gc.NeedShowInterstitialOnTop());
  }
}

TEST_F(GameControllerTest, SettersWriteTheirKeysAsSpelledForExistingPlayers) {
  gc.SetSoundState(Consts::STATE_OFF);
  gc.SetPlayingLevel(2);
  gc.SetPlayingStage(7);
  gc.SetRetryCount(4);
  gc.SetAlreadyRequestReviewApp();
  gc.SetNeedShowInterstitialOnTop(Consts::STATE_ON);
  gc.SetClearCountToShowInterstitialAd(1);
  // The fallback of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(SettingsStore::GetInt("key_sound_state", -1), 0);
  EXPECT_EQ(SettingsStore::GetInt("key_playing_level"), 2);
  EXPECT_EQ(SettingsStore::GetInt("key_playing_stage"), 7);
  EXPECT_EQ(SettingsStore::GetInt("key_retry_count"), 4);
  // The spelling of this key is part of the stored data. Correcting it would leave the values
  // players already have unread.
  EXPECT_EQ(SettingsStore::GetInt("key_requets_review_app"), 1);
  EXPECT_EQ(SettingsStore::GetInt("key_need_show_interstitial_on_top"), 1);
  EXPECT_EQ(SettingsStore::GetInt("key_clear_count_show_interstitial"), 1);
  EXPECT_FALSE(gc.IsSoundOn());
  EXPECT_EQ(gc.GetPlayingLevel(), 2);
  EXPECT_EQ(gc.GetPlayingStage(), 7);
  EXPECT_EQ(gc.GetRetryCount(), 4);
  EXPECT_TRUE(gc.IsRequestReviewApp());
  EXPECT_TRUE(gc.NeedShowInterstitialOnTop());
  EXPECT_EQ(gc.GetClearCountToShowInterstitialAd(), 1);
  // Stored values are used unchanged, even out of range.
  gc.SetPlayingStage(99);
  // 99 is beyond MAX_STAGE_NUMBER (16) and comes back as it is, so code that looks up a stage by
  // this number must cope with finding none.
  EXPECT_EQ(gc.GetPlayingStage(), 99);
}

TEST_F(GameControllerTest, KeyAndPathPatternsTakePlainDecimals) {
  EXPECT_EQ(Consts::Format(Consts::FORMAT_DATA_FILENAME, 3), "data/level3");
  EXPECT_EQ(Consts::Format(Consts::FORMAT_CUTIN_ICON_FILENAME, 1), "img_oldman_1");
  // The pattern takes the stage first, so 12 fills {0} and 3 fills {1}.
  EXPECT_EQ(Consts::Format(Consts::KEY_IS_STAGE_CLEARED_STAGE_IN_LEVEL, 12, 3),
            "key_is_stage_cleared_12_in_3");
  EXPECT_EQ(Consts::STATE_UNKNOWN, -1);
  EXPECT_EQ(Consts::MAX_STAGE_NUMBER, 16);
}

TEST_F(GameControllerTest, LinksComeFromTheConfigurationWithDefaults) {
  EXPECT_FALSE(Consts::URL_TWITTER_PAGE.empty());
  // A copy, so that ApplySettings() cannot change the value it is compared with.
  std::string before = Consts::URL_WEMBREL;
  // Names only one link; the one left out must keep the value it had.
  ASSERT_TRUE(Config::LoadFromText(R"({"links": {"twitter": "https://example.org/social"}})"));
  Consts::ApplySettings();
  EXPECT_EQ(Consts::URL_TWITTER_PAGE, "https://example.org/social");
  EXPECT_EQ(Consts::URL_WEMBREL, before);
}

}  // namespace
}  // namespace meander::test
