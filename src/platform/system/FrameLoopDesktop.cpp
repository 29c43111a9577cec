/*
 * Blocks the calling thread until a frame returns false; `body` is destroyed on return.
 */
#include "platform/system/FrameLoop.h"

namespace meander {

int FrameLoop::Run(std::unique_ptr<Body> body) {
  while (body->Frame()) {
  }
  return body->ExitCode();
}

bool FrameLoop::PacedByHost() {
  return false;
}

}  // namespace meander
