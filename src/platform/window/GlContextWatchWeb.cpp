#include "platform/window/GlContextWatch.h"

#include <emscripten/html5.h>

namespace meander {

namespace {

// The canvas SDL draws into (the page's Module.canvas).
constexpr const char* kCanvas = "#canvas";

EM_BOOL OnLost(int, const void*, void* watch) {
  static_cast<GlContextWatch*>(watch)->Lose();
  // Cancelling the loss is what allows the browser to give the context back at all; left alone
  // it stays lost for good.
  return EM_TRUE;
}

EM_BOOL OnRestored(int, const void*, void* watch) {
  static_cast<GlContextWatch*>(watch)->Restore();
  return EM_TRUE;
}

}  // namespace

void GlContextWatch::Listen() {
  if (listening_) return;
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, OnLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, OnRestored);
  listening_ = true;
}

void GlContextWatch::Stop() {
  if (!listening_) return;
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, nullptr);
  listening_ = false;
}

}  // namespace meander
