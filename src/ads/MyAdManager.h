#pragma once
// The game's only gateway to the advertising SDK: a plain singleton, created on first use and
// kept for the whole run, shared by every scene. It sets the SDK up, requests the four
// placements once at creation (bottom banner, medium rectangle, interstitial, skip-stage video),
// shows and hides them when the screens ask, replaces an interstitial or video after it closed,
// logs the SDK's load and show outcomes and passes five moments on to the game as events.
//
// The SDK delivers its callbacks on the main thread at the start of a frame, so the events below
// reach their subscribers (the title page, the pause menu) there. The ad unit identifiers and the
// test devices are settings: "ads.bannerId", "ads.rectangleId", "ads.interstitialId",
// "ads.rewardedSkipStageId" and the list "ads.testDevices".

#include <memory>

#include "ads/MyAdEventHandler.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Event.h"

namespace meander {

class MyAdManager {
 public:
  Event<> OnInterstitialOpened;
  Event<> OnInterstitialClosed;
  Event<> OnRewaredSkipStageOpening;
  Event<> OnRewaredSkipStageClosed;
  Event<> OnRewaredSkipStageEarned;

  /// The single manager, unset until the first GetInstance().
  static inline MyAdManager* instance = nullptr;

  std::shared_ptr<BannerView> bannerView;
  std::shared_ptr<BannerView> rectangleView;
  /// Replaced after every close.
  std::shared_ptr<InterstitialAd> interstitial;
  /// Replaced after every close.
  std::shared_ptr<RewardedAd> rewardedSkipStageAd;

  /// The manager, created (SDK set up, four requests) on the first call.
  static MyAdManager* GetInstance();
  /// Forgets the manager and destroys its ads, so the next GetInstance() starts afresh (tests;
  /// the game never calls it).
  static void ResetInstance();

  void RequestBanner();
  void RequestRectangle();
  void RequestInterstitial();
  void RequestRewardedSkipStage();

  void ShowBanner(bool show);
  void ShowRectangle(bool show);
  /// Puts a loaded interstitial on screen and returns true; false, doing nothing, otherwise.
  bool ShowInterstitial();
  /// The same for the skip-stage video.
  bool ShowRewardedSkipStage();

  // SDK handlers.
  void HandleOnInterstitialAdLoaded(const AdObject& sender, const EventArgs& args);
  void HandleOnInterstitialAdFailedToLoad(const AdObject& sender,
                                          const AdFailedToLoadEventArgs& args);
  void HandleOnInterstitialAdOpened(const AdObject& sender, const EventArgs& args);
  void HandleOnInterstitialAdClosed(const AdObject& sender, const EventArgs& args);
  void HandleOnInterstitialAdLeavingApplication(const AdObject& sender, const EventArgs& args);
  void HandleRewardedSkipStageAdLoaded(const AdObject& sender, const EventArgs& args);
  void HandleRewardedSkipStageAdFailedToLoad(const AdObject& sender,
                                             const AdFailedToLoadEventArgs& args);
  void HandleRewardedSkipStageAdOpening(const AdObject& sender, const EventArgs& args);
  void HandleRewardedSkipStageAdFailedToShow(const AdObject& sender, const AdErrorEventArgs& args);
  void HandleRewardedSkipStageAdClosed(const AdObject& sender, const EventArgs& args);
  void HandleUserEarnedRewardSkipStage(const AdObject& sender, const Reward& args);

 private:
  MyAdManager() = default;
  ~MyAdManager();
  MyAdManager(const MyAdManager&) = delete;
  MyAdManager& operator=(const MyAdManager&) = delete;

  /// A new request listing the test devices in their order.
  static AdRequest BuildRequest();
};

}  // namespace meander
