#pragma once
// The studio's sister apps, each with the one name and the one picture a player knows it by.
// Every place that shows an app (the title's more-games panel, the house ads) takes both from
// here, so a name can never come with another app's picture.

#include <array>
#include <string_view>
#include <vector>

#include "platform/ads/OfflineAdSettings.h"

namespace meander {

struct SisterApp {
  std::string_view name;     // as the player reads it, and as "ads.houseAds" lists it
  std::string_view button;   // the more-games panel's button
  std::string_view picture;  // the app's icon in data/pictures
};

namespace sister_apps {

inline constexpr std::array<SisterApp, 6> kAll = {{
    {"Wembrel", "btnWembrelAds", "icon_app_wembrel"},
    {"Dulvane", "btnDulvaneAds", "icon_app_dulvane"},
    {"Trosk", "btnTroskAds", "icon_app_trosk"},
    {"Morrapin", "btnMorrapinAds", "icon_app_morrapin"},
    {"Quenby", "btnQuenbyAds", "icon_app_quenby"},
    {"Fallowit", "btnFallowitAds", "icon_app_fallowit"},
}};

/// The app named `name`, or nullptr.
inline constexpr const SisterApp* Find(std::string_view name) {
  for (const SisterApp& app : kAll) {
    if (app.name == name) return &app;
  }
  return nullptr;
}

/// Gives each house ad its app's picture; an app missing here is logged and keeps none, so its
/// ad shows the frame's empty plate rather than another app's picture.
void GivePictures(std::vector<HouseAd>& houseAds);

}  // namespace sister_apps

}  // namespace meander
