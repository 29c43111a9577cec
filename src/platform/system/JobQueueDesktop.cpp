#include "platform/system/JobQueue.h"

namespace meander {

// A desktop process has threads to spare: the frame never carries the background work.
JobQueue::Mode JobQueue::BuildMode() {
  return Mode::Threaded;
}

}  // namespace meander
