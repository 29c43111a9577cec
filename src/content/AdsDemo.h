#pragma once
// A small scene that shows the advertising flow without the rest of the game: "AdsDemo" starts
// analytics and the ad manager, shows the first interstitial as soon as one has loaded, and has
// buttons for another interstitial ("btnShowInterstitial"), the skip-stage video
// ("btnShowRewarded") and the bottom banner ("btnToggleBanner").

#include "platform/core/Component.h"

namespace meander {

class World;

class AdsDemo : public Component {
 public:
  /// Real seconds the demo waits for its first interstitial before it gives up.
  float firstInterstitialTimeout = 10.0f;

  /// Registers the scene "AdsDemo".
  static void Register(World& world);

  void Start() override;
  void OnDestroy() override;

  void OnInterstitialOpened();
  void OnInterstitialClosed();
  void OnClickShowInterstitial();
  void OnClickShowRewarded();
  void OnClickToggleBanner();

 private:
  Routine ShowFirstInterstitial();
  bool subscribed_ = false;
  bool bannerShown_ = false;
};

}  // namespace meander
