#include "platform/system/JobQueue.h"

namespace meander {

// Without cross-origin isolation a page has no threads: the work goes a little each frame.
JobQueue::Mode JobQueue::BuildMode() {
  return Mode::MainThread;
}

}  // namespace meander
