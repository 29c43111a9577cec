// The offline analytics SDK: the dependency check and its continuations run on the SDK's worker,
// and events are recorded (to the data directory) only while collection is on and it is set up.

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/Analytics.h"
#include "platform/analytics/OfflineAnalytics.h"
#include "platform/system/JobQueue.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Runs the offline analytics SDK through its static front end, which works with whichever SDK
// object is currently alive. Each test sets a dependency status and a latency, then observes on
// which thread the check's continuations run or which events end up recorded. Events count only
// once collection is switched on and the default app has been requested, which itself records the
// session start. The file is read after the SDK's scope has closed, because destruction completes
// outstanding work. One test replaces the worker with a queue that the test pumps itself.
TEST(OfflineAnalyticsTest, CheckCompletesAndContinuesOnTheWorkerThread) {
  OfflineAnalytics sdk({"", DependencyStatus::UnavailableDisabled, 0.01});
  std::vector<std::thread::id> threads;
  std::vector<DependencyStatus> seen;
  std::mutex m;
  // Runs on the worker while the test thread carries on, hence the lock around both vectors.
  auto note = [&](DependencyStatus s) {
    std::lock_guard<std::mutex> lock(m);
    threads.push_back(std::this_thread::get_id());
    seen.push_back(s);
  };
  auto check = Analytics::CheckAndFixDependenciesAsync();
  check->ContinueWith(note);
  check->Wait();
  check->ContinueWith(note);  // attached after completion: still runs on the worker
  // Wait covers only the check itself, not its continuations. Without this the vectors could be
  // read, without the lock, while the worker is still adding to them.
  sdk.WaitForWorker();
  ASSERT_EQ(threads.size(), 2u);
  for (std::thread::id t : threads)
    EXPECT_NE(t, std::this_thread::get_id());
  EXPECT_EQ(seen, (std::vector<DependencyStatus>{DependencyStatus::UnavailableDisabled,
                                                 DependencyStatus::UnavailableDisabled}));
  EXPECT_EQ(check->Result(), DependencyStatus::UnavailableDisabled);
}

TEST(OfflineAnalyticsTest, EventsAreRecordedOnlyWhileCollectingAndSetUp) {
  TempDir dir;
  {
    OfflineAnalytics sdk({dir.path(), DependencyStatus::Available, 0.0});
    Analytics::LogEvent("before_anything");
    Analytics::SetAnalyticsCollectionEnabled(true);
    Analytics::LogEvent("before_set_up");
    // Asking for the app is what sets up the SDK: it adds session_start, and from here on events
    // are kept. The two events logged earlier are dropped, not held for later.
    EXPECT_EQ(Analytics::DefaultApp().name, "[DEFAULT]");
    Analytics::LogEvent("level_start", {{"level", "2"}});
    Analytics::SetAnalyticsCollectionEnabled(false);
    Analytics::LogEvent("while_off");
    sdk.WaitForWorker();
    EXPECT_EQ(sdk.recordedEvents(), (std::vector<std::string>{"session_start", "level_start"}));
  }
  // Destroying the SDK also takes it out of the front end.
  EXPECT_EQ(Analytics::Backend(), nullptr);
  std::ifstream in(dir.File(OfflineAnalytics::kFileName));
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  // The file holds one JSON object per line, in recording order, so index 0 is session_start.
  EXPECT_EQ(lines[1]["event"], "level_start");
  EXPECT_EQ(lines[1]["params"]["level"], "2");
}

TEST(OfflineAnalyticsTest, ShutdownFinishesACheckUnderWayAndItsEvents) {
  TempDir dir;
  {
    OfflineAnalytics sdk({dir.path(), DependencyStatus::Available, 0.1});
    // Neither the check nor its result is kept, and the scope ends well within the 0.1 s latency.
    // The destructor therefore has to see the check, this continuation and the resulting event
    // through.
    Analytics::CheckAndFixDependenciesAsync()->ContinueWith([](DependencyStatus) {
      Analytics::SetAnalyticsCollectionEnabled(true);
      Analytics::DefaultApp();
    });
  }  // a run that ends before the check completes
  std::ifstream in(dir.File(OfflineAnalytics::kFileName));
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(nlohmann::json::parse(line)["event"], "session_start");
}

TEST(OfflineAnalyticsTest, OnAMainThreadQueueTheCheckCompletesInAPumpAfterItsLatency) {
  using namespace std::chrono_literals;
  JobQueue jobs(JobQueue::Mode::MainThread);
  TempDir dir;
  // Declared outside the SDK's scope because the continuation writes to it and may run as late as
  // the SDK's destructor.
  std::vector<std::thread::id> threads;
  {
    OfflineAnalytics sdk({dir.path(), DependencyStatus::Available, 0.05}, jobs);
    const auto posted = std::chrono::steady_clock::now();
    auto check = Analytics::CheckAndFixDependenciesAsync();
    check->ContinueWith([&](DependencyStatus) {
      threads.push_back(std::this_thread::get_id());
      Analytics::SetAnalyticsCollectionEnabled(true);
      Analytics::DefaultApp();
    });
    EXPECT_EQ(jobs.Pump(0ms), 0u) << "the check is not due yet";
    EXPECT_FALSE(check->IsCompleted());
    // No worker exists in this mode, so without the pumping in this loop the check would never
    // complete.
    while (!check->IsCompleted()) {
      jobs.Pump();
      std::this_thread::sleep_for(5ms);
    }
    // The clock was read before the check was requested, so the measured time cannot fall short of
    // the 0.05 s latency.
    EXPECT_GE(std::chrono::steady_clock::now() - posted, 50ms);
    // The continuation, and the event it leads to, wait for the next pumps (or the end).
    Analytics::LogEvent("level_start");
  }
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  std::ifstream in(dir.File(OfflineAnalytics::kFileName));
  std::vector<std::string> events;
  for (std::string line; std::getline(in, line);)
    events.push_back(nlohmann::json::parse(line)["event"]);
  EXPECT_EQ(events, (std::vector<std::string>{"session_start", "level_start"}));
}

TEST(OfflineAnalyticsTest, WithoutAnSdkTheCheckReportsUnavailable) {
  auto check = Analytics::CheckAndFixDependenciesAsync();
  // Nothing would complete a pending check here, so it must come back already finished.
  ASSERT_TRUE(check->IsCompleted());
  EXPECT_EQ(check->Result(), DependencyStatus::UnavailableOther);
}

}  // namespace
}  // namespace meander::test
