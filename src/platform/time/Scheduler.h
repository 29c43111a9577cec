#pragma once
// Resumes suspended step routines at their moments of the frame (see Routine.h).
// Owned by the World; waits are kept in preallocated lists so steady frames do not allocate.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/time/Coroutine.h"
#include "platform/time/Routine.h"

namespace meander {

class Scheduler {
 public:
  Scheduler();

  void WaitNextFrame(std::coroutine_handle<> h, RoutineRoot* root);
  void WaitEndOfFrame(std::coroutine_handle<> h, RoutineRoot* root);
  void WaitUntilGameTime(double gameTime, std::coroutine_handle<> h, RoutineRoot* root);

  /// Step 5 of the frame: resumes next-frame and game-time waits that are due.
  void RunFrameWaits();
  /// Step 7 of the frame: resumes end-of-frame waits registered before this call.
  void RunEndOfFrame();
  /// Forgets every wait (the routines themselves are owned and freed by their components).
  void Clear();

  std::size_t pendingCount() const { return frameWaits_.size() + endWaits_.size(); }

 private:
  struct Entry {
    std::coroutine_handle<> h;
    RoutineRoot* root = nullptr;
    std::shared_ptr<Anchor> token;
    std::int64_t frame = 0;  // the frame in which the wait began
    double until = -1.0;     // game time to reach, or < 0 for a next-frame wait
  };
  static void Resume(Entry& e);

  std::vector<Entry> frameWaits_;
  std::vector<Entry> frameScratch_;
  std::vector<Entry> endWaits_;
  std::vector<Entry> endScratch_;
};

}  // namespace meander
