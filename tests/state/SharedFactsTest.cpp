// The facts every part of the game reads from one place: the store keys' texts that players'
// stores already hold, the deadly tags, the scene-name checks and where the road's places lie.

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "state/Consts.h"
#include "state/Road.h"
#include "state/SceneNames.h"
#include "state/Tags.h"

namespace meander::test {
namespace {

// A key whose text changed would leave every existing player's value behind unread.
TEST(SharedFactsTest, StoreKeysKeepTheTextsStoredFilesHold) {
  struct Case {
    const std::string& key;
    const char* text;
  };
  const Case cases[] = {
      {Consts::KEY_IS_STAGE_UNLOCKED_STAGE_IN_LEVEL, "key_is_stage_unlocked_{0}_in_{1}"},
      {Consts::KEY_IS_STAGE_CLEARED_STAGE_IN_LEVEL, "key_is_stage_cleared_{0}_in_{1}"},
      {Consts::KEY_PLAYING_LEVEL, "key_playing_level"},
      {Consts::KEY_PLAYING_STAGE, "key_playing_stage"},
      {Consts::KEY_SOUND_STATE, "key_sound_state"},
      {Consts::KEY_RETRY_COUNT, "key_retry_count"},
      {Consts::KEY_REQUEST_REVIEW_APP, "key_requets_review_app"},
      {Consts::KEY_NEED_SHOW_INTERSTITIAL_ON_TOP, "key_need_show_interstitial_on_top"},
      {Consts::KEY_CLEAR_COUNT_SHOW_INTERSTITIAL, "key_clear_count_show_interstitial"},
      {Consts::KEY_CAR_ID, "CarID"},
      {Consts::KEY_CAR_OWNED_PREFIX, "Car"},
      {Consts::KEY_HEALTH_UPGRADE_PREFIX, "HealthUpgrade"},
      {Consts::KEY_SPEED_UPGRADE_PREFIX, "SpeedUpgrade"},
      {Consts::KEY_BOOST_UPGRADE_PREFIX, "BoostUpgrade"},
      {Consts::KEY_TOTAL_COINS, "TotalCoins"},
      {Consts::KEY_FIRST_RUN, "FirstRun"},
      {Consts::KEY_DIFFICULTY, "Difficulty"},
      {Consts::KEY_MAX_STEER, "MaxSteer"},
      {Consts::KEY_ASPECT, "Aspect"},
      {Consts::KEY_MUSIC, "Music"},
      {Consts::KEY_EFFECT, "Effect"},
      {Consts::KEY_MUSIC_VOLUME, "MusicVolume"},
      {Consts::KEY_ENGINE_VOLUME, "EngineVolume"},
      {Consts::KEY_QUALITY, "Quality"},
      {Consts::KEY_RESOLUTION, "Resolution"},
      {Consts::KEY_REALISTIC_CONTROL, "RealisticControl"},
      {Consts::KEY_NATIVE_WIDTH, "NativeWidth"},
      {Consts::KEY_NATIVE_HEIGHT, "NativeHeight"},
      {Consts::KEY_LEVEL_ID, "LevelID"},
      {Consts::KEY_BEST_RECORD_PREFIX, "BestRecord"},
      {Consts::KEY_SHOW_DISTANCE, "ShowDistance"},
      {Consts::KEY_COIN_AUDIO, "CoinAudio"},
      {Consts::KEY_FIRST_HELP, "FirstHelp"},
      {Consts::KEY_DEVELOPER_COINS, "Coins"},
      {Consts::KEY_DEVELOPER_LEVEL_PREFIX, "Level"},
  };
  std::set<std::string> seen;
  for (const Case& c : cases) {
    EXPECT_EQ(c.key, c.text);
    EXPECT_TRUE(seen.insert(c.key).second) << c.text << " names two values";
  }
}

TEST(SharedFactsTest, ExactlyTheTrafficAndTheObstaclesAreDeadly) {
  const std::set<std::string> deadly{"Car", "CardboardBox", "Truck", "Bus", "Obstacle"};
  EXPECT_EQ(std::set<std::string>(tags::kDeadly.begin(), tags::kDeadly.end()), deadly);
  for (const std::string& tag : deadly)
    EXPECT_TRUE(tags::IsDeadly(tag)) << tag;
  for (const char* tag : {"Player", "Road", "Wheel", "Untagged", "", "car", "Cars", "Bu"})
    EXPECT_FALSE(tags::IsDeadly(tag)) << tag;
  EXPECT_EQ(Consts::TAG_OBSTACLE, tags::kObstacle);
}

TEST(SharedFactsTest, TheOtherTagsKeepTheirTexts) {
  // Traces and scripted runs name objects by these.
  EXPECT_STREQ(tags::kPlayer, "Player");
  EXPECT_STREQ(tags::kRoad, "Road");
  EXPECT_STREQ(tags::kWheel, "Wheel");
}

TEST(SharedFactsTest, ASceneCountsAsTitleOrGarageWhenItsNameContainsTheName) {
  struct Case {
    const char* name;
    bool title;
    bool garage;
  };
  const Case cases[] = {
      {"Top", true, false},      {"TopTest", true, false},    {"NewTop", true, false},
      {"Garage", false, true},   {"OldGarage2", false, true}, {"top", false, false},
      {"garage", false, false},  {"", false, false},          {"Desert", false, false},
      {"TopGarage", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scene_names::IsTitleScene(c.name), c.title) << c.name;
    EXPECT_EQ(scene_names::IsGarageScene(c.name), c.garage) << c.name;
  }
  // `meander --scene Garage` and the stage records rely on these texts.
  EXPECT_STREQ(scene_names::kTitle, "Top");
  EXPECT_STREQ(scene_names::kGarage, "Garage");
}

// A lane outside the drive limits would be one the player can never reach; a traffic sign
// inside them would stand where the player drives.
TEST(SharedFactsTest, ThePlayerCanReachEveryLaneButNotTheRoadside) {
  EXPECT_TRUE(std::is_sorted(road::kLaneX.begin(), road::kLaneX.end()));
  for (float x : road::kLaneX) {
    EXPECT_GE(x, road::kDriveLeftLimit) << x;
    EXPECT_LE(x, road::kDriveRightLimit) << x;
  }
  for (float x : road::kRoadsideX)
    EXPECT_TRUE(x < road::kDriveLeftLimit || x > road::kDriveRightLimit) << x;
  for (std::size_t i = 0; i < road::kLaneLineX.size(); ++i) {
    EXPECT_GT(road::kLaneLineX[i], road::kLaneX[i]) << i;
    EXPECT_LT(road::kLaneLineX[i], road::kLaneX[i + 1]) << i;
  }
}

}  // namespace
}  // namespace meander::test
