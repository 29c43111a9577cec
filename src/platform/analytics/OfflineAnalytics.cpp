#include "platform/analytics/OfflineAnalytics.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/analytics/Analytics.h"
#include "platform/analytics/DependencyCheck.h"
#include "platform/system/Log.h"

namespace meander {

struct OfflineAnalytics::Core {
  explicit Core(OfflineAnalyticsSettings s) : settings(std::move(s)) {
    if (!settings.dataDir.empty()) {
      file = (std::filesystem::path(settings.dataDir) / kFileName).string();
    }
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (jobs.empty()) return;
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      busy = true;
      lock.unlock();
      job();
      job = nullptr;
      lock.lock();
      busy = false;
      if (jobs.empty()) idle.notify_all();
    }
  }

  void Enqueue(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      jobs.push_back(std::move(job));
    }
    wake.notify_one();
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
  std::thread worker;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::function<void()>> jobs;
  bool busy = false;
  bool stopping = false;
  std::atomic<bool> collection{false};
  std::atomic<bool> setUp{false};
  std::atomic<bool> writeFailed{false};
  mutable std::mutex recordedMutex;
  std::vector<std::string> recorded;
};

OfflineAnalytics::OfflineAnalytics(OfflineAnalyticsSettings settings)
    : core_(std::make_shared<Core>(std::move(settings))) {
  Core* c = core_.get();
  c->worker = std::thread([c] { c->Run(); });
  Analytics::SetBackend(this);
}

OfflineAnalytics::~OfflineAnalytics() {
  // The worker finishes what it was given first (a check still under way, the events it leads
  // to), while this SDK is still the one in use.
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->stopping = true;
  }
  core_->wake.notify_all();
  if (core_->worker.joinable()) core_->worker.join();
  if (Analytics::Backend() == this) Analytics::SetBackend(nullptr);
}

std::shared_ptr<DependencyCheck> OfflineAnalytics::CheckAndFixDependencies() {
  Core* c = core_.get();
  // A continuation attached after this SDK is gone has nowhere to run and is dropped.
  auto check = std::make_shared<DependencyCheck>(
      [weak = std::weak_ptr<Core>(core_)](std::function<void()> f) {
        if (auto core = weak.lock()) core->Enqueue(std::move(f));
      });
  c->Enqueue([c, check] {
    if (c->settings.checkLatency > 0.0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(c->settings.checkLatency));
    }
    check->Complete(c->settings.status);
  });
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
  // Written on the worker: the main thread does no file work for analytics.
  c->Enqueue([c, text = line.dump()] { c->Append(text); });
}

void OfflineAnalytics::WaitForWorker() {
  std::unique_lock<std::mutex> lock(core_->mutex);
  core_->idle.wait(lock, [this] { return core_->jobs.empty() && !core_->busy; });
}

std::vector<std::string> OfflineAnalytics::recordedEvents() const {
  std::lock_guard<std::mutex> lock(core_->recordedMutex);
  return core_->recorded;
}

std::string OfflineAnalytics::filePath() const {
  return core_->file;
}

}  // namespace meander
