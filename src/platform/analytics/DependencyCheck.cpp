/*
 * Holds a result that is set once and hands it to continuations. Those attached before completion
 * are queued and run by Complete on its own thread; later ones go through the scheduler. The mutex
 * guards the status and the queue, and is never held while a continuation runs.
 */
#include "platform/analytics/DependencyCheck.h"

namespace meander {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enum.
  return "UnavailableOther";
}

void DependencyCheck::ContinueWith(std::function<void(DependencyStatus)> continuation) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!status_) {
    continuations_.push_back(std::move(continuation));
    return;
  }
  DependencyStatus status = *status_;
  // Released first because the scheduler may run the continuation right here, and one that asked
  // this check for its status would then deadlock.
  lock.unlock();
  schedule_([c = std::move(continuation), status] { c(status); });
}

bool DependencyCheck::IsCompleted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_.has_value();
}

DependencyStatus DependencyCheck::Result() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_.value_or(DependencyStatus::UnavailableOther);
}

void DependencyCheck::Wait() const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate covers spurious wake-ups and a check that completed before the wait began.
  done_.wait(lock, [this] { return status_.has_value(); });
}

void DependencyCheck::Complete(DependencyStatus status) {
  std::vector<std::function<void(DependencyStatus)>> run;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The first status stands; a second completion changes nothing and runs nothing.
    if (status_) return;
    status_ = status;
    run.swap(continuations_);
  }
  done_.notify_all();
  // Completion runs on the SDK's worker, and so do the continuations waiting for it.
  for (auto& c : run)
    c(status);
}

}  // namespace meander
