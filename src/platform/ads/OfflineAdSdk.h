#pragma once
// The offline advertising SDK: serves the game's own house ads without a network, so the game is
// complete on any machine.
//
//   1. Constructed with the World it serves and a job queue (which must outlive it), it installs
//      itself as the SDK in use (MobileAds); destroying it uninstalls it and waits for its jobs.
//   2. A load is worked out by a job (fill, no fill or off, which house ad); the answer is
//      handed to the main thread and delivered there, at the start of the first frame at which
//      the load latency has passed in real seconds. Every callback of the SDK reaches the game
//      at the start of a frame on the main thread, in order for each ad.
//   3. A full-screen ad is an overlay of screen elements over everything, taking every tap: the
//      backdrop "imgAdBackdrop", the ad "btnAdInstall" (a tap opens the app's store link and
//      reports leaving the application), the label "txtAdCountdown" and the close button
//      "btnAdClose". An interstitial can be closed after its close delay; a rewarded video grants
//      its reward after its reward delay and can be closed at any time, without the reward when
//      closed early. The overlay is rebuilt in the next scene when its scene ends under it.
//   4. Banner views are drawn at their screen edge ("btnAdBanner", "btnAdRectangle") while asked
//      to be on screen and loaded.
//   5. For tests it can misbehave as SDKs in the field do (OfflineAdSettings::fault): fail every
//      show, close every full-screen ad as soon as it is up, or hold every callback back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdBackend.h"
#include "platform/ads/OfflineAdSettings.h"
#include "platform/system/JobQueue.h"

namespace meander {

class World;

class OfflineAdSdk final : public AdBackend {
 public:
  /// One request the SDK received, as tests and tools see it.
  struct RequestRecord {
    std::string placement;
    std::string adUnitId;
    std::vector<std::string> testDevices;
  };

  OfflineAdSdk(World& world, OfflineAdSettings settings, JobQueue& jobs = JobQueue::Shared());
  ~OfflineAdSdk() override;
  OfflineAdSdk(const OfflineAdSdk&) = delete;
  OfflineAdSdk& operator=(const OfflineAdSdk&) = delete;

  // AdBackend.
  void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
  void Load(const std::shared_ptr<AdObject>& ad, const AdRequest& request) override;
  void SetBannerVisible(const std::shared_ptr<AdObject>& ad, bool visible) override;
  bool ShowFullScreen(const std::shared_ptr<AdObject>& ad) override;
  void Destroy(AdObject& ad) override;

  /// What later requests come to.
  void SetMode(AdsMode mode);
  AdsMode mode() const;
  void SetLoadLatency(double seconds);
  /// How later calls misbehave (see AdFault).
  void SetFault(AdFault fault);
  /// What later rewarded videos grant.
  void SetReward(Reward reward);
  /// The next show fails with `message` (a rewarded video reports it as failed to show).
  void FailNextShow(std::string message);

  /// Until its jobs have finished everything handed to them so far (tests); in a main-thread
  /// queue they run here.
  void WaitForWorker();
  int initializeCount() const;
  const std::vector<RequestRecord>& requests() const;
  /// The full-screen ad on screen, or nullptr.
  const AdObject* fullScreenAd() const;
  /// Callbacks worked out but not yet delivered.
  std::size_t pendingCallbacks() const;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace meander
