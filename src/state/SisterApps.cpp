/*
 * Gives house ads their pictures by looking each app name up in the sister-app table.
 */
#include "state/SisterApps.h"

#include <string>

#include "platform/system/Log.h"

namespace meander::sister_apps {

void GivePictures(std::vector<HouseAd>& houseAds) {
  for (HouseAd& ad : houseAds) {
    if (const SisterApp* app = Find(ad.app)) {
      ad.picture = std::string(app->picture);
    } else {
      // Clears whatever picture the ad already carried.
      ad.picture.clear();
      Log::Warning("house ad \"" + ad.app + "\" is not one of the sister apps; it has no picture");
    }
  }
}

}  // namespace meander::sister_apps
