#pragma once
// Work posted from worker threads (SDK callbacks) and run on the main thread at the start of the
// next frame, in the order it was posted. Pollers run there too, every frame, after the posted
// work: an SDK that holds callbacks until they are due delivers them from its poller.

#include <functional>
#include <mutex>
#include <vector>

namespace meander {

/// Main-thread work done at the start of every frame.
class MainThreadPoller {
 public:
  virtual ~MainThreadPoller() = default;
  virtual void Poll() = 0;
};

class MainThreadQueue {
 public:
  /// Safe from any thread.
  void Post(std::function<void()> work);
  /// Main thread: runs everything posted before this call (work posted meanwhile waits), then
  /// every poller.
  std::size_t Drain();
  std::size_t pending() const;

  /// Main thread: `poller` runs at every Drain until removed (it may remove itself meanwhile).
  void AddPoller(MainThreadPoller* poller);
  void RemovePoller(MainThreadPoller* poller);

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;
  std::vector<MainThreadPoller*> pollers_;
  std::vector<MainThreadPoller*> pollScratch_;
};

}  // namespace meander
