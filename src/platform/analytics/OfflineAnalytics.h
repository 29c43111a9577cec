#pragma once
// The offline analytics SDK: answers the dependency check on its lane of a job queue and records
// events, while collection is on and it is set up, as JSON lines in "analytics.jsonl" in the
// data directory (written by the lane's jobs, never by the caller). Installs itself as the SDK
// in use while it lives. The queue must outlive it.

#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsBackend.h"
#include "platform/analytics/DependencyStatus.h"
#include "platform/system/JobQueue.h"

namespace meander {

struct OfflineAnalyticsSettings {
  /// Where the event file goes; empty keeps events in memory only.
  std::string dataDir;
  /// What the dependency check comes to.
  DependencyStatus status = DependencyStatus::Available;
  /// Wall-clock seconds the check takes (it completes no earlier).
  double checkLatency = 0.05;
};

class OfflineAnalytics final : public AnalyticsBackend {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  explicit OfflineAnalytics(OfflineAnalyticsSettings settings, JobQueue& jobs = JobQueue::Shared());
  ~OfflineAnalytics() override;
  OfflineAnalytics(const OfflineAnalytics&) = delete;
  OfflineAnalytics& operator=(const OfflineAnalytics&) = delete;

  std::shared_ptr<DependencyCheck> CheckAndFixDependencies() override;
  void SetCollectionEnabled(bool enabled) override;
  bool collectionEnabled() const override;
  void SetUp() override;
  bool isSetUp() const override;
  void LogEvent(std::string_view name, const AnalyticsParameters& parameters) override;

  /// Until everything handed to its jobs is done (tests, shutdown); in a main-thread queue the
  /// jobs run here.
  void WaitForWorker();
  /// The names of the events recorded so far.
  std::vector<std::string> recordedEvents() const;
  /// The event file, empty without a data directory.
  std::string filePath() const;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace meander
