#pragma once
// A banner view: a standard banner or a medium rectangle at a screen edge. Like a phone SDK's,
// a new banner view is shown as soon as it has loaded; Hide keeps it off screen (loaded or not)
// until Show. A banner that failed to load stays off screen.

#include <string>

#include "platform/ads/AdObject.h"
#include "platform/core/Event.h"

namespace meander {

class BannerView : public AdObject {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView() override;

  Event<const AdObject&, const EventArgs&> OnAdLoaded;
  Event<const AdObject&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  Event<const AdObject&, const EventArgs&> OnAdOpening;
  Event<const AdObject&, const EventArgs&> OnAdClosed;
  Event<const AdObject&, const EventArgs&> OnAdLeavingApplication;

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  /// True while asked to be on screen (it is drawn once loaded).
  bool visible() const { return backend.visible; }

  void LoadAd(const AdRequest& request) { StartLoad(request); }
  void Show();
  void Hide();
  void Destroy() { MarkDestroyed(); }

 protected:
  void OnLoaded() override { OnAdLoaded.Invoke(*this, EventArgs{}); }
  void OnFailedToLoad(const AdFailedToLoadEventArgs& e) override {
    OnAdFailedToLoad.Invoke(*this, e);
  }
  void OnOpening() override { OnAdOpening.Invoke(*this, EventArgs{}); }
  void OnClosed() override { OnAdClosed.Invoke(*this, EventArgs{}); }
  void OnLeavingApplication() override { OnAdLeavingApplication.Invoke(*this, EventArgs{}); }

 private:
  void SetVisible(bool visible);
  AdSize size_;
  AdPosition position_;
};

}  // namespace meander
