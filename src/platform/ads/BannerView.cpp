/*
 * Builds banner ads and sends Show and Hide down one path that records the wish, traces it and
 * tells the SDK in use.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/AdBackend.h"
#include "platform/ads/MobileAds.h"

namespace meander {

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : AdObject(std::move(adUnitId),
               size == AdSize::MediumRectangle ? Format::MediumRectangle : Format::Banner),
      size_(size),
      position_(position) {}

BannerView::~BannerView() = default;

void BannerView::SetVisible(bool visible) {
  if (destroyed()) return;
  // Set before the backend call, because the offline SDK reads this flag there and ignores the
  // argument.
  backend.visible = visible;
  TraceAction(visible ? "shown" : "hidden");
  if (AdBackend* b = MobileAds::Backend()) b->SetBannerVisible(shared_from_this(), visible);
}

void BannerView::Show() {
  SetVisible(true);
}

void BannerView::Hide() {
  SetVisible(false);
}

}  // namespace meander
