#pragma once
// A full-screen rewarded video: loaded once, shown once. When shown: opening, then the reward
// once the player has watched long enough, then closed when the player closes it (closed early,
// there is no reward). Showing an ad that is not ready reports failed-to-show.

#include <string>

#include "platform/ads/AdObject.h"
#include "platform/core/Event.h"

namespace meander {

class RewardedAd : public AdObject {
 public:
  explicit RewardedAd(std::string adUnitId) : AdObject(std::move(adUnitId), Format::Rewarded) {}

  Event<const AdObject&, const EventArgs&> OnAdLoaded;
  Event<const AdObject&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  Event<const AdObject&, const EventArgs&> OnAdOpening;
  Event<const AdObject&, const AdErrorEventArgs&> OnAdFailedToShow;
  Event<const AdObject&, const Reward&> OnUserEarnedReward;
  Event<const AdObject&, const EventArgs&> OnAdClosed;

  void LoadAd(const AdRequest& request) { StartLoad(request); }
  bool IsLoaded() const { return !destroyed() && loadState() == LoadState::Loaded; }
  void Show();
  void Destroy() { MarkDestroyed(); }

 protected:
  void OnLoaded() override { OnAdLoaded.Invoke(*this, EventArgs{}); }
  void OnFailedToLoad(const AdFailedToLoadEventArgs& e) override {
    OnAdFailedToLoad.Invoke(*this, e);
  }
  void OnOpening() override { OnAdOpening.Invoke(*this, EventArgs{}); }
  void OnFailedToShow(const AdErrorEventArgs& e) override { OnAdFailedToShow.Invoke(*this, e); }
  void OnEarnedReward(const Reward& r) override { OnUserEarnedReward.Invoke(*this, r); }
  void OnClosed() override { OnAdClosed.Invoke(*this, EventArgs{}); }
};

}  // namespace meander
