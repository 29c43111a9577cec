// The game's merge rule, key by key: two windows (or tabs) on one store keep all progress either
// gained and both balances' changes, each keeps its own stage being played, and a setting takes
// the last writer's value. The look-alike keys ("CarID" beside "Car0", "LevelID" beside
// "Level2") are the ones a prefix match would get wrong.

#include "state/Consts.h"
#include "state/StoreMergeRule.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

using MergeKind = SettingsStore::MergeKind;

TEST(StoreMergeRuleTest, EachKeyMergesByWhatItHolds) {
  const std::pair<std::string, MergeKind> cases[] = {
      {Consts::Format(Consts::KEY_IS_STAGE_UNLOCKED_STAGE_IN_LEVEL, 2, 1), MergeKind::kGrows},
      {Consts::Format(Consts::KEY_IS_STAGE_CLEARED_STAGE_IN_LEVEL, 16, 3), MergeKind::kGrows},
      {Consts::Format(Consts::KEY_BEST_SHARE_STAGE_IN_LEVEL, 4, 2), MergeKind::kGrows},
      {Consts::Format(Consts::KEY_BEST_STARS_STAGE_IN_LEVEL, 4, 2), MergeKind::kGrows},
      {Consts::KEY_REQUEST_REVIEW_APP, MergeKind::kGrows},
      {"Car0", MergeKind::kGrows},
      {"Car12", MergeKind::kGrows},
      {"HealthUpgrade1", MergeKind::kGrows},
      {"SpeedUpgrade0", MergeKind::kGrows},
      {"BoostUpgrade3", MergeKind::kGrows},
      {"FirstRun", MergeKind::kGrows},
      {"FirstHelp", MergeKind::kGrows},
      {"BestRecord2", MergeKind::kGrows},
      {"Level2", MergeKind::kGrows},
      {"TotalCoins", MergeKind::kAdds},
      {"Coins", MergeKind::kAdds},
      {Consts::KEY_PLAYING_LEVEL, MergeKind::kOwn},
      {Consts::KEY_PLAYING_STAGE, MergeKind::kOwn},
      {Consts::KEY_RETRY_COUNT, MergeKind::kOwn},
      {Consts::KEY_NEED_SHOW_INTERSTITIAL_ON_TOP, MergeKind::kOwn},
      {Consts::KEY_CLEAR_COUNT_SHOW_INTERSTITIAL, MergeKind::kOwn},
      {"LevelID", MergeKind::kOwn},
      {Consts::KEY_SOUND_STATE, MergeKind::kLastWriter},
      {"CarID", MergeKind::kLastWriter},
      {"Car", MergeKind::kLastWriter},
      {"CarX", MergeKind::kLastWriter},
      {"Difficulty", MergeKind::kLastWriter},
      {"Music", MergeKind::kLastWriter},
      {"Effect", MergeKind::kLastWriter},
      {"MusicVolume", MergeKind::kLastWriter},
      {"Quality", MergeKind::kLastWriter},
      {"RealisticControl", MergeKind::kLastWriter},
      {"NativeWidth", MergeKind::kLastWriter},
      {"a key nobody knows", MergeKind::kLastWriter},
  };
  for (const auto& [key, kind] : cases) {
    EXPECT_EQ(StoreMergeRule::For(key), kind) << key;
  }
}

}  // namespace
}  // namespace meander::test
