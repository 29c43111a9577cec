#pragma once
// The analytics SDK as the game sees it: an asynchronous check of its dependencies, the switch
// for collecting analytics, its default app object (obtaining it sets the SDK up) and events.
// The platform installs the SDK in use; without one the check reports UnavailableOther and
// nothing is collected. Safe from any thread.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "platform/analytics/AnalyticsBackend.h"
#include "platform/analytics/DependencyCheck.h"

namespace meander {

/// The SDK's default app object.
struct AnalyticsApp {
  std::string name = "[DEFAULT]";
};

class Analytics {
 public:
  /// Starts the check; its continuations run in the SDK's job (a worker thread where there are
  /// threads).
  static std::shared_ptr<DependencyCheck> CheckAndFixDependenciesAsync();
  static void SetAnalyticsCollectionEnabled(bool enabled);
  /// The default app object, set up on the first call.
  static const AnalyticsApp& DefaultApp();
  /// Records an event while collection is on and the SDK is set up.
  static void LogEvent(std::string_view name, const AnalyticsParameters& parameters = {});

  // Platform side.
  static void SetBackend(AnalyticsBackend* backend) { backend_.store(backend); }
  static AnalyticsBackend* Backend() { return backend_.load(); }

 private:
  static inline std::atomic<AnalyticsBackend*> backend_{nullptr};
};

}  // namespace meander
