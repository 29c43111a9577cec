#pragma once
// A full-screen interstitial: loaded once, shown once. Show puts a loaded ad on screen; opening
// follows, and closed when the player closes it. An ad that is on screen or shown no longer
// counts as loaded.

#include <string>

#include "platform/ads/AdObject.h"
#include "platform/core/Event.h"

namespace meander {

class InterstitialAd : public AdObject {
 public:
  explicit InterstitialAd(std::string adUnitId)
      : AdObject(std::move(adUnitId), Format::Interstitial) {}

  Event<const AdObject&, const EventArgs&> OnAdLoaded;
  Event<const AdObject&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  Event<const AdObject&, const EventArgs&> OnAdOpening;
  Event<const AdObject&, const EventArgs&> OnAdClosed;
  Event<const AdObject&, const EventArgs&> OnAdLeavingApplication;

  void LoadAd(const AdRequest& request) { StartLoad(request); }
  bool IsLoaded() const { return !destroyed() && loadState() == LoadState::Loaded; }
  /// Puts the ad on screen when it has loaded; nothing otherwise.
  void Show();
  void Destroy() { MarkDestroyed(); }

 protected:
  void OnLoaded() override { OnAdLoaded.Invoke(*this, EventArgs{}); }
  void OnFailedToLoad(const AdFailedToLoadEventArgs& e) override {
    OnAdFailedToLoad.Invoke(*this, e);
  }
  void OnOpening() override { OnAdOpening.Invoke(*this, EventArgs{}); }
  void OnClosed() override { OnAdClosed.Invoke(*this, EventArgs{}); }
  void OnLeavingApplication() override { OnAdLeavingApplication.Invoke(*this, EventArgs{}); }
};

}  // namespace meander
