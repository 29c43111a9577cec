#pragma once
// Base of the SDK's ad objects (banner views, interstitials, rewarded videos): its ad unit, its
// load state and what the SDK behind it keeps per ad. Ad objects are shared (std::shared_ptr):
// the SDK holds on to an ad while work for it is pending, so dropping the game's reference does
// not cut off events already under way; Destroy does.
//
// Every event of an ad is raised on the main thread, at the start of a frame; the SDK's workers
// never call the game. Each moment is traced as an `ad` event {placement, action}.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/AdTypes.h"

namespace meander {

class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  enum class Format : std::uint8_t { Banner, MediumRectangle, Interstitial, Rewarded };
  enum class LoadState : std::uint8_t { None, Loading, Loaded, Failed };

  virtual ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  const std::string& adUnitId() const { return adUnitId_; }
  Format format() const { return format_; }
  /// "banner", "rectangle", "interstitial" or "rewarded" (the trace's placement).
  const char* placementName() const;
  bool destroyed() const { return destroyed_; }
  LoadState loadState() const { return backend.loadState; }
  /// The request of the last load.
  const AdRequest& lastRequest() const { return backend.lastRequest; }

  /// What the SDK keeps per ad (main thread only).
  struct BackendState {
    LoadState loadState = LoadState::None;
    /// Counts loads, so that the answer to an older load is dropped.
    std::uint64_t generation = 0;
    AdRequest lastRequest;
    /// Banners: asked to be on screen (drawn once loaded).
    bool visible = true;
    /// The creative served: the app it advertises, its store link and its picture.
    std::string creative;
    std::string creativeLink;
    std::string creativePicture;
  };
  BackendState backend;

  // SDK side: raise the ad's events on the main thread (each traced). Formats without such an
  // event ignore the call.
  void RaiseLoaded();
  void RaiseFailedToLoad(const std::string& message);
  void RaiseOpening();
  void RaiseClosed();
  void RaiseLeavingApplication();
  void RaiseFailedToShow(const std::string& message);
  void RaiseEarnedReward(const Reward& reward);

 protected:
  AdObject(std::string adUnitId, Format format);
  /// Starts a load with `request` (traced as requested).
  void StartLoad(const AdRequest& request);
  /// Marks the ad destroyed: no further events, the SDK lets go of it.
  void MarkDestroyed();
  void TraceAction(const char* action) const;

  virtual void OnLoaded() {}
  virtual void OnFailedToLoad(const AdFailedToLoadEventArgs&) {}
  virtual void OnOpening() {}
  virtual void OnClosed() {}
  virtual void OnLeavingApplication() {}
  virtual void OnFailedToShow(const AdErrorEventArgs&) {}
  virtual void OnEarnedReward(const Reward&) {}

 private:
  std::string adUnitId_;
  Format format_;
  bool destroyed_ = false;
};

}  // namespace meander
