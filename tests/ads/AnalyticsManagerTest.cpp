// The analytics start-up: the ad manager is created without waiting for the dependency check,
// and the check's outcome switches collection on and sets the SDK up or logs the failure.

#include <fstream>
#include <sstream>
#include <string>

#include "ads/AnalyticsManager.h"
#include "ads/MyAdManager.h"
#include "platform/analytics/OfflineAnalytics.h"
#include "support/AdTestWorld.h"

namespace meander::test {
namespace {

// Each test starts the component against an offline backend with a chosen dependency status, then
// steps the world and waits for the backend's worker before reading the outcome.
class AnalyticsManagerTest : public AdWorldTest {
 protected:
  void StartWith(DependencyStatus status) {
    analytics = std::make_unique<OfflineAnalytics>(
        OfflineAnalyticsSettings{dir.path(), status, /*checkLatency=*/0.2});
    scene().CreateObject("Analytics")->AddComponent<AnalyticsManager>();
  }
  // Ends the backend while the temporary directory and the base fixture still exist.
  ~AnalyticsManagerTest() override { analytics.reset(); }
  std::string FileText() const {
    std::ifstream in(analytics->filePath());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  TempDir dir;
  std::unique_ptr<OfflineAnalytics> analytics;
};

TEST_F(AnalyticsManagerTest, AdManagerComesAtOnceAndTheSdkIsSetUpWhenAvailable) {
  StartWith(DependencyStatus::Available);
  // Adding the component is not enough; the manager appears with the first step.
  EXPECT_EQ(MyAdManager::instance, nullptr);
  Step();
  EXPECT_NE(MyAdManager::instance, nullptr);
  // Checked before waiting for the worker, so the ad requests are seen not to depend on the
  // dependency check.
  EXPECT_EQ(sdk->requests().size(), 4u);
  analytics->WaitForWorker();
  EXPECT_TRUE(analytics->collectionEnabled());
  EXPECT_TRUE(analytics->isSetUp());
  EXPECT_EQ(analytics->recordedEvents(), std::vector<std::string>{"session_start"});
  EXPECT_NE(FileText().find("\"event\":\"session_start\""), std::string::npos);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(AnalyticsManagerTest, UnresolvedDependenciesAreLoggedWithTheStatusAndCollectionIsOn) {
  for (DependencyStatus status :
       {DependencyStatus::UnavailableMissing, DependencyStatus::UnavailableUpdateRequired}) {
    SCOPED_TRACE(DependencyStatusName(status));
    // Both statuses run in one test; without this the second pass would count two errors instead
    // of one.
    logs.Clear();
    StartWith(status);
    Step();
    analytics->WaitForWorker();
    // Collection is switched on even when the dependencies are unresolved; only the set-up and its
    // session_start event are withheld.
    EXPECT_TRUE(analytics->collectionEnabled());
    EXPECT_FALSE(analytics->isSetUp());
    EXPECT_TRUE(analytics->recordedEvents().empty());
    ASSERT_EQ(logs.Count(LogLevel::Error), 1);
    EXPECT_TRUE(logs.Contains(std::string("Could not resolve all analytics dependencies: ") +
                              DependencyStatusName(status)));
  }
}

}  // namespace
}  // namespace meander::test
