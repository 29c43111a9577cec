#pragma once
// What an advertising SDK implements for the ad objects. Every call comes from the main thread;
// the SDK answers through the ads' Raise* operations, on the main thread at the start of a
// frame, however it works inside.

#include <functional>
#include <memory>

#include "platform/ads/AdTypes.h"

namespace meander {

class AdObject;

class AdBackend {
 public:
  virtual ~AdBackend() = default;
  /// Sets the SDK up; `onComplete` follows on the main thread.
  virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
  /// Loads `ad` (its state already says loading); answered by loaded or failed-to-load.
  virtual void Load(const std::shared_ptr<AdObject>& ad, const AdRequest& request) = 0;
  /// A banner view is to be drawn (once loaded) or not.
  virtual void SetBannerVisible(const std::shared_ptr<AdObject>& ad, bool visible) = 0;
  /// Puts a loaded full-screen ad on screen; false when it did not go on screen.
  virtual bool ShowFullScreen(const std::shared_ptr<AdObject>& ad) = 0;
  /// The ad was destroyed: take it off screen and forget it.
  virtual void Destroy(AdObject& ad) = 0;
};

}  // namespace meander
