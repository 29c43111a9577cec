// The sister apps: wherever the game shows one (the title's more-games panel, each kind of house
// ad), its name comes with its own picture from the one table, and the shipped configuration
// only serves apps that table knows.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/OfflineAdSdk.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/resources/Config.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/SisterApps.h"
#include "support/AdTestWorld.h"
#include "support/SourcePaths.h"
#include "support/SourceScan.h"
#include "support/TitleTestWorld.h"

namespace meander::test {
namespace {

/// The object named `name` in `root`'s subtree, shown or not.
GameObject* Under(GameObject& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (Transform* child : root.transform().children()) {
    if (GameObject* found = Under(child->gameObject(), name)) return found;
  }
  return nullptr;
}

std::string SpriteOf(GameObject* object) {
  const Image* image = object ? object->GetComponent<Image>() : nullptr;
  return image ? image->sprite.name : std::string("(no picture)");
}

std::string TextOf(GameObject* object) {
  const Text* text = object ? object->GetComponent<Text>() : nullptr;
  return text ? text->text : std::string("(no text)");
}

/// The picture the table gives the app `name`.
std::string TablePicture(const std::string& name) {
  const SisterApp* app = sister_apps::Find(name);
  return app ? std::string(app->picture) : "(not a sister app: " + name + ")";
}

// The house ads served with the shipped configuration, as the game runs them.
class HouseAdsTest : public AdWorldTest {
 protected:
  HouseAdsTest() {
    sdk.reset();
    EXPECT_TRUE(Config::LoadFromText(ReadText(SourcePath("data/config.json"))));
    OfflineAdSettings settings = OfflineAdSettings::FromConfig(AdsMode::Fill);
    settings.loadLatency = 0.1;
    sister_apps::GivePictures(settings.houseAds);
    served = settings.houseAds.size();
    sdk = std::make_unique<OfflineAdSdk>(world, settings);
  }

  /// The name and the picture each of `served` loads of a full-screen ad shows.
  template <typename Ad>
  std::vector<std::pair<std::string, std::string>> FullScreenShows(const char* unit) {
    std::vector<std::pair<std::string, std::string>> shown;
    for (std::size_t i = 0; i < served; ++i) {
      auto ad = std::make_shared<Ad>(unit);
      ad->LoadAd(AdRequest());
      if (!StepUntil([&] { return ad->IsLoaded(); })) return shown;
      ad->Show();
      GameObject* card = Find("btnAdInstall");
      if (!card) return shown;
      shown.emplace_back(TextOf(Under(*card, "txtAdTitle")), SpriteOf(Under(*card, "imgAdApp")));
      // Closable after the interstitial's delay; a video at any time.
      StepUntil([&] { return Find("btnAdClose") != nullptr; });
      Tap("btnAdClose");
      StepUntil([&] { return Find("AdOverlay") == nullptr; });
    }
    return shown;
  }
  std::vector<std::pair<std::string, std::string>> BannerShows(AdSize size, const char* button) {
    std::vector<std::pair<std::string, std::string>> shown;
    for (std::size_t i = 0; i < served; ++i) {
      auto banner = std::make_shared<BannerView>("unit-banner", size, AdPosition::Bottom);
      banner->LoadAd(AdRequest());
      if (!StepUntil([&] { return Find(button) != nullptr; })) return shown;
      GameObject* body = Find(button);
      std::string label = TextOf(Under(*body, "txtAdBanner"));
      const std::string prefix = "Ad - ";
      if (label.rfind(prefix, 0) == 0) label = label.substr(prefix.size());
      shown.emplace_back(label, SpriteOf(Under(*body, "imgAdApp")));
      banner->Destroy();
      Step();
    }
    return shown;
  }

  std::size_t served = 0;
};

TEST_F(HouseAdsTest, EveryKindOfAdShowsEachAppWithItsOwnPicture) {
  ASSERT_GT(served, 0u);
  struct Case {
    const char* kind;
    std::vector<std::pair<std::string, std::string>> shown;
  };
  const Case cases[] = {
      {"interstitial", FullScreenShows<InterstitialAd>("unit-interstitial")},
      {"rewarded video", FullScreenShows<RewardedAd>("unit-rewarded")},
      {"banner", BannerShows(AdSize::Banner, "btnAdBanner")},
      {"medium rectangle", BannerShows(AdSize::MediumRectangle, "btnAdRectangle")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.shown.size(), served);
    std::set<std::string> apps;
    for (const auto& [name, picture] : c.shown) {
      EXPECT_EQ(picture, TablePicture(name)) << name;
      apps.insert(name);
    }
    // Served in turn, so each app comes round once.
    EXPECT_EQ(apps.size(), served);
  }
}

TEST_F(HouseAdsTest, AnAppTheTableDoesNotKnowShowsNoPicture) {
  std::vector<HouseAd> ads = {{"Trosk", "", "icon_app_wembrel"}, {"Unheard", "", "icon_app_trosk"}};
  sister_apps::GivePictures(ads);
  EXPECT_EQ(ads[0].picture, "icon_app_trosk");
  EXPECT_EQ(ads[1].picture, "");
  EXPECT_TRUE(logs.Contains("\"Unheard\" is not one of the sister apps"));
}

TEST(SisterAppsTableTest, TheShippedConfigurationServesAndLinksOnlyTheTablesApps) {
  ASSERT_TRUE(Config::LoadFromText(ReadText(SourcePath("data/config.json"))));
  for (const std::string& name : Config::GetStringList("ads.houseAds")) {
    EXPECT_NE(sister_apps::Find(name), nullptr) << name << " is served but not in the table";
  }
  std::set<std::string_view> names, buttons, pictures;
  for (const SisterApp& app : sister_apps::kAll) {
    EXPECT_TRUE(names.insert(app.name).second) << app.name;
    EXPECT_TRUE(buttons.insert(app.button).second) << app.button;
    EXPECT_TRUE(pictures.insert(app.picture).second) << app.picture;
    std::string key = "links.";
    for (char ch : app.name)
      key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    EXPECT_FALSE(Config::GetString(key).empty()) << key;
  }
  Config::Clear();
}

TEST(SisterAppsTableTest, NoOtherSourcePairsAnAppWithAPicture) {
  // An app's picture named anywhere but in the table is a second pairing that can drift.
  std::vector<std::string> elsewhere;
  for (const char* dir : {"src", "app"}) {
    for (const std::string& line : LinesHolding(SourcePath(dir), "icon_app_")) {
      if (line.find("state/SisterApps.h:") == std::string::npos) elsewhere.push_back(line);
    }
  }
  EXPECT_TRUE(elsewhere.empty()) << Listed(elsewhere);
}

class MoreGamesPanelTest : public TitleTest {};

TEST_F(MoreGamesPanelTest, EachAppsButtonShowsItsPictureAndItsName) {
  OpenTitle();
  GameObject& panel = Obj("ownProductAdsParent");
  for (const SisterApp& app : sister_apps::kAll) {
    SCOPED_TRACE(std::string(app.name));
    GameObject* button = Under(panel, std::string(app.button));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(SpriteOf(button), app.picture);
    EXPECT_EQ(TextOf(Under(*button, "txt" + std::string(app.name))), app.name);
  }
  // And the title's own banner, served as the page starts, goes by the table too.
  ASSERT_TRUE(StepUntil([&] { return Find("btnAdBanner") != nullptr; }));
  GameObject* banner = Find("btnAdBanner");
  std::string label = TextOf(Under(*banner, "txtAdBanner"));
  ASSERT_EQ(label.rfind("Ad - ", 0), 0u) << label;
  EXPECT_EQ(SpriteOf(Under(*banner, "imgAdApp")), TablePicture(label.substr(5)));
}

}  // namespace
}  // namespace meander::test
