/*
 * Passes each frame and the view's destruction on to its host while that still exists.
 */
#include "platform/ads/AdScreenView.h"

#include "platform/ads/AdViewHost.h"

namespace meander {

void AdScreenView::Update() {
  if (auto h = host.lock()) h->UpdateView(*this);
}

void AdScreenView::OnDestroy() {
  if (auto h = host.lock()) h->ViewDestroyed(*this);
}

}  // namespace meander
