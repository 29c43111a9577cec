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
  // Over a copy (kept, so no allocation): a poller may add or remove pollers while it runs; one
  // removed meanwhile is not polled, one added waits for the next frame.
  pollScratch_.assign(pollers_.begin(), pollers_.end());
  for (MainThreadPoller* p : pollScratch_) {
    if (std::find(pollers_.begin(), pollers_.end(), p) != pollers_.end()) p->Poll();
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
