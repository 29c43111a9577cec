#include "platform/system/FrameLoop.h"

#include <emscripten.h>

namespace meander {

namespace {

void RunOneFrame(void* arg) {
  auto* body = static_cast<FrameLoop::Body*>(arg);
  if (body->Frame()) return;
  // The page stays, so nothing calls this run again; it goes with its last frame.
  emscripten_cancel_main_loop();
  delete body;
}

}  // namespace

int FrameLoop::Run(std::unique_ptr<Body> body) {
  // fps 0: the browser's animation frames. Not simulating an infinite loop lets the caller's
  // stack unwind normally; the run is on the heap and the runtime stays up after main returns.
  emscripten_set_main_loop_arg(RunOneFrame, body.release(), 0, 0);
  return 0;
}

bool FrameLoop::PacedByHost() {
  return true;
}

}  // namespace meander
