#pragma once
// The analytics SDK's asynchronous dependency check (and repair). It completes in the SDK's job
// (on a worker thread, or in a frame's pump where the jobs run on the main thread);
// continuations run there too, so they may touch only thread-safe things (the analytics SDK,
// the log). Thread-safe.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/analytics/DependencyStatus.h"

namespace meander {

class DependencyCheck {
 public:
  /// Hands a continuation to the thread it is to run on.
  using Scheduler = std::function<void(std::function<void()>)>;

  explicit DependencyCheck(Scheduler schedule) : schedule_(std::move(schedule)) {}

  /// Runs `continuation` with the status once the check has completed (scheduled at once when
  /// it already has).
  void ContinueWith(std::function<void(DependencyStatus)> continuation);
  bool IsCompleted() const;
  /// The status; Wait first, or check IsCompleted.
  DependencyStatus Result() const;
  /// Blocks until the check has completed (tests and tools, never the game).
  void Wait() const;

  // SDK side.
  void Complete(DependencyStatus status);

 private:
  Scheduler schedule_;
  mutable std::mutex mutex_;
  mutable std::condition_variable done_;
  std::optional<DependencyStatus> status_;
  std::vector<std::function<void(DependencyStatus)>> continuations_;
};

}  // namespace meander
