// The play screen and the ads: both banners hidden when a stage starts, the result panel's
// rectangle hidden again when the play screen goes, and no manager made just to hide one.

#include "ads/MyAdManager.h"
#include "play/PlayScreenManager.h"
#include "support/AdTestWorld.h"

namespace meander::test {
namespace {

class PlayScreenAdsTest : public AdWorldTest {};

TEST_F(PlayScreenAdsTest, TheStageStartsWithoutBannersAndTheRectangleGoesWithThePlayScreen) {
  MyAdManager* ads = MyAdManager::GetInstance();
  ASSERT_TRUE(StepUntil([&] { return ads->rectangleView && ads->bannerView; }));
  ads->ShowBanner(true);
  ads->ShowRectangle(true);
  ASSERT_TRUE(StepUntil([&] { return ads->rectangleView->visible(); }));
  GameObject* screen = scene().CreateObject("PlayScreen");
  screen->AddComponent<PlayScreenManager>();
  Step();
  EXPECT_FALSE(ads->bannerView->visible());
  EXPECT_FALSE(ads->rectangleView->visible());
  ads->ShowRectangle(true);  // the result panel's
  EXPECT_TRUE(ads->rectangleView->visible());
  scene().Destroy(screen);
  Step();
  EXPECT_FALSE(ads->rectangleView->visible());
}

TEST_F(PlayScreenAdsTest, WithoutAnAdManagerTheLastPlayScreenMakesNone) {
  GameObject* screen = scene().CreateObject("PlayScreen");
  screen->AddComponent<PlayScreenManager>();
  Step();
  ASSERT_NE(MyAdManager::instance, nullptr);
  MyAdManager::ResetInstance();  // as the run does when it ends
  scene().Destroy(screen);
  Step();
  EXPECT_EQ(MyAdManager::instance, nullptr);
}

}  // namespace
}  // namespace meander::test
