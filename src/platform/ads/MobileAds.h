#pragma once
// The advertising SDK's entry point. The platform installs the SDK in use (the offline SDK, or a
// network SDK on a phone) before the game starts; without one, ads never load.

#include <functional>

#include "platform/ads/AdTypes.h"

namespace meander {

class AdBackend;

class MobileAds {
 public:
  /// Sets the SDK up; `onComplete` runs on the main thread once it is ready. Requests need not
  /// wait for it.
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);

  // Platform side.
  static void SetBackend(AdBackend* backend) { backend_ = backend; }
  /// The SDK in use, or nullptr.
  static AdBackend* Backend() { return backend_; }

 private:
  static inline AdBackend* backend_ = nullptr;
};

}  // namespace meander
