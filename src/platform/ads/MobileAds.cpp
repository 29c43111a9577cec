/*
 * Hands initialization to the installed SDK; with none, it logs a warning and onComplete never
 * runs.
 */
#include "platform/ads/MobileAds.h"

#include "platform/ads/AdBackend.h"
#include "platform/system/Log.h"

namespace meander {

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  if (!backend_) {
    Log::Warning("no advertising SDK in this build; ads will not load");
    return;
  }
  backend_->Initialize(std::move(onComplete));
}

}  // namespace meander
