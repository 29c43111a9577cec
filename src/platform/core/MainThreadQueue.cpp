#include "platform/core/MainThreadQueue.h"

#include <algorithm>

namespace meander {

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
  std::size_t n = 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!queue_.empty()) {
      running_.swap(queue_);
      lock.unlock();
      n = running_.size();
      for (auto& work : running_)
        work();
      running_.clear();
    }
  }
  // By index: a poller may remove itself (or another) while it runs.
  for (std::size_t i = 0; i < pollers_.size(); ++i) {
    MainThreadPoller* p = pollers_[i];
    p->Poll();
    if (i < pollers_.size() && pollers_[i] != p) --i;
  }
  return n;
}

std::size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void MainThreadQueue::AddPoller(MainThreadPoller* poller) {
  if (std::find(pollers_.begin(), pollers_.end(), poller) == pollers_.end()) {
    pollers_.push_back(poller);
  }
}

void MainThreadQueue::RemovePoller(MainThreadPoller* poller) {
  std::erase(pollers_, poller);
}

}  // namespace meander
