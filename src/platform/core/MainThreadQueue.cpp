#include "platform/core/MainThreadQueue.h"

namespace meander {

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return 0;
    running_.swap(queue_);
  }
  std::size_t n = running_.size();
  for (auto& work : running_)
    work();
  running_.clear();
  return n;
}

std::size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

}  // namespace meander
