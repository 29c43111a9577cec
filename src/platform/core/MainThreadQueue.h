#pragma once
// Work posted from worker threads (SDK callbacks) and run on the main thread at the start of the
// next frame, in the order it was posted.

#include <functional>
#include <mutex>
#include <vector>

namespace meander {

class MainThreadQueue {
 public:
  /// Safe from any thread.
  void Post(std::function<void()> work);
  /// Main thread: runs everything posted before this call; work posted meanwhile waits.
  std::size_t Drain();
  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;
};

}  // namespace meander
