#include "ads/AnalyticsManager.h"

#include <string>

#include "ads/MyAdManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/system/Log.h"

namespace meander {

void AnalyticsManager::Start() {
  // The continuation captures nothing of this component: it may run after the scene is gone.
  Analytics::CheckAndFixDependenciesAsync()->ContinueWith([](DependencyStatus status) {
    Analytics::SetAnalyticsCollectionEnabled(true);
    if (status == DependencyStatus::Available) {
      Analytics::DefaultApp();
    } else {
      Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                 DependencyStatusName(status));
    }
  });
  MyAdManager::GetInstance();
}

}  // namespace meander
