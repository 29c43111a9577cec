#include "platform/analytics/OfflineAnalytics.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/analytics/Analytics.h"
#include "platform/analytics/DependencyCheck.h"
#include "platform/system/Log.h"

namespace meander {

struct OfflineAnalytics::Core {
  Core(OfflineAnalyticsSettings s, JobQueue& queue)
      : settings(std::move(s)), jobs(queue), lane(queue.NewLane()) {
    if (!settings.dataDir.empty()) {
      file = (std::filesystem::path(settings.dataDir) / kFileName).string();
    }
  }

  // Jobs posted once the SDK has begun to go would outlive it: they are dropped.
  void Enqueue(std::function<void()> job, JobQueue::Clock::time_point notBefore = {}) {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopped) return;
    jobs.PostOnce(std::move(job), lane, notBefore);
  }

  void Append(const std::string& line) {
    if (file.empty()) return;
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line << '\n';
    if (!out && !writeFailed.exchange(true)) {
      Log::Warning("analytics: cannot write " + file + "; events are kept in memory only");
    }
  }

  OfflineAnalyticsSettings settings;
  std::string file;
  JobQueue& jobs;
  const JobQueue::Lane lane;
  std::mutex mutex;
  bool stopped = false;  // guarded by mutex
  std::atomic<bool> collection{false};
  std::atomic<bool> setUp{false};
  std::atomic<bool> writeFailed{false};
  mutable std::mutex recordedMutex;
  std::vector<std::string> recorded;
};

OfflineAnalytics::OfflineAnalytics(OfflineAnalyticsSettings settings, JobQueue& jobs)
    : core_(std::make_shared<Core>(std::move(settings), jobs)) {
  Analytics::SetBackend(this);
}

OfflineAnalytics::~OfflineAnalytics() {
  // Its jobs finish what they were given first (a check still under way, the events it leads
  // to), while this SDK is still the one in use.
  core_->jobs.WaitLane(core_->lane);
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->stopped = true;
  }
  // What was posted from another thread while the lane drained.
  core_->jobs.WaitLane(core_->lane);
  if (Analytics::Backend() == this) Analytics::SetBackend(nullptr);
}

std::shared_ptr<DependencyCheck> OfflineAnalytics::CheckAndFixDependencies() {
  Core* c = core_.get();
  // A continuation attached after this SDK is gone has nowhere to run and is dropped.
  auto check = std::make_shared<DependencyCheck>(
      [weak = std::weak_ptr<Core>(core_)](std::function<void()> f) {
        if (auto core = weak.lock()) core->Enqueue(std::move(f));
      });
  // The check's latency is a time to start at, not a sleep: a worker (or a frame) stays free.
  const auto latency = std::chrono::duration_cast<JobQueue::Clock::duration>(
      std::chrono::duration<double>(std::max(c->settings.checkLatency, 0.0)));
  c->Enqueue([c, check] { check->Complete(c->settings.status); }, JobQueue::Clock::now() + latency);
  return check;
}

void OfflineAnalytics::SetCollectionEnabled(bool enabled) {
  core_->collection.store(enabled);
}

bool OfflineAnalytics::collectionEnabled() const {
  return core_->collection.load();
}

void OfflineAnalytics::SetUp() {
  if (core_->setUp.exchange(true)) return;
  LogEvent("session_start", {});
}

bool OfflineAnalytics::isSetUp() const {
  return core_->setUp.load();
}

void OfflineAnalytics::LogEvent(std::string_view name, const AnalyticsParameters& parameters) {
  Core* c = core_.get();
  if (!c->collection.load() || !c->setUp.load()) return;
  {
    std::lock_guard<std::mutex> lock(c->recordedMutex);
    c->recorded.emplace_back(name);
  }
  nlohmann::json line = {
      {"time",
       std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()},
      {"event", std::string(name)}};
  if (!parameters.empty()) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [k, v] : parameters)
      params[k] = v;
    line["params"] = std::move(params);
  }
  // Written by a job: the game's call does no file work for analytics.
  c->Enqueue([c, text = line.dump()] { c->Append(text); });
}

void OfflineAnalytics::WaitForWorker() {
  core_->jobs.WaitLane(core_->lane);
}

std::vector<std::string> OfflineAnalytics::recordedEvents() const {
  std::lock_guard<std::mutex> lock(core_->recordedMutex);
  return core_->recorded;
}

std::string OfflineAnalytics::filePath() const {
  return core_->file;
}

}  // namespace meander
