#include "platform/ads/RewardedAd.h"

#include "platform/ads/AdBackend.h"
#include "platform/ads/MobileAds.h"

namespace meander {

void RewardedAd::Show() {
  if (destroyed()) return;
  AdBackend* b = MobileAds::Backend();
  // The SDK reports a video that is not ready as failed to show.
  if (b && b->ShowFullScreen(shared_from_this())) TraceAction("shown");
}

}  // namespace meander
