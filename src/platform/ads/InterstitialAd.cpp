/*
 * Asks the SDK in use to show a loaded ad, tracing "shown" only when it accepts.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdBackend.h"
#include "platform/ads/MobileAds.h"

namespace meander {

void InterstitialAd::Show() {
  if (!IsLoaded()) return;
  AdBackend* b = MobileAds::Backend();
  if (b && b->ShowFullScreen(shared_from_this())) TraceAction("shown");
}

}  // namespace meander
