#pragma once
// What an analytics SDK implements. Calls may come from any thread (the dependency check's
// continuation runs in the SDK's job, on a worker where there are threads).

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace meander {

class DependencyCheck;

using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  virtual std::shared_ptr<DependencyCheck> CheckAndFixDependencies() = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual bool collectionEnabled() const = 0;
  /// Sets the SDK up (obtaining its default app object does this); idempotent.
  virtual void SetUp() = 0;
  virtual bool isSetUp() const = 0;
  virtual void LogEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
};

}  // namespace meander
