/*
 * Forwards the game's analytics calls to the installed backend; without one they do nothing,
 * except that the dependency check still answers, so callers waiting on it are not left hanging.
 */
#include "platform/analytics/Analytics.h"

namespace meander {

std::shared_ptr<DependencyCheck> Analytics::CheckAndFixDependenciesAsync() {
  if (AnalyticsBackend* b = Backend()) return b->CheckAndFixDependencies();
  // No SDK: an answer at once, continuations run where they are attached.
  auto check = std::make_shared<DependencyCheck>([](std::function<void()> f) { f(); });
  check->Complete(DependencyStatus::UnavailableOther);
  return check;
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
  if (AnalyticsBackend* b = Backend()) b->SetCollectionEnabled(enabled);
}

const AnalyticsApp& Analytics::DefaultApp() {
  static const AnalyticsApp app;
  // Runs on every call, not just the first, so it relies on SetUp being idempotent.
  if (AnalyticsBackend* b = Backend()) b->SetUp();
  return app;
}

void Analytics::LogEvent(std::string_view name, const AnalyticsParameters& parameters) {
  if (AnalyticsBackend* b = Backend()) b->LogEvent(name, parameters);
}

}  // namespace meander
