#include "platform/system/Host.h"

#include <emscripten.h>
#include <emscripten/heap.h>

#include <string>

// clang-format off
// Opens the link in a new tab; the caller has already checked its scheme. "noopener" keeps the
// opened page from reaching back into the game's.
EM_JS(int, meander_open_link, (const char* url), {
  try {
    window.open(UTF8ToString(url), "_blank", "noopener");
    return 1;
  } catch (e) {
    return 0;
  }
});

// Copies the in-memory data folder to IndexedDB. A save asked for while one is running is done
// once that one ends, so the last state always reaches the browser's storage; a refusal
// (private mode, quota) is told once and play goes on from memory.
EM_JS(void, meander_sync_data, (), {
  var s = Module.meanderSyncState ||
          (Module.meanderSyncState = {busy : false, again : false, told : false});
  if (s.busy) {
    s.again = true;
    return;
  }
  s.busy = true;
  FS.syncfs(
      false, function(err) {
        s.busy = false;
        if (err && !s.told) {
          s.told = true;
          console.warn("meander: the browser did not keep the saved game (" + err +
                       "); play goes on");
        }
        if (s.again) {
          s.again = false;
          _meander_sync_data_again();
        }
      });
});

EM_JS(void, meander_trace_line, (const char* line), {
  if (Module.meanderTrace) Module.meanderTrace(UTF8ToString(line));
});

EM_JS(void, meander_first_frame, (), {
  if (Module.meanderFirstFrame) Module.meanderFirstFrame();
});

EM_JS(void, meander_start_failed, (const char* kind, const char* line), {
  if (Module.meanderStartFailed) Module.meanderStartFailed(UTF8ToString(kind), UTF8ToString(line));
});

// The phone's features are the page's (shell.js): these only hand the game's calls over.
EM_JS(int, meander_fullscreen_offered, (), {
  return Module.meanderFullscreenOffered && Module.meanderFullscreenOffered() ? 1 : 0;
});

EM_JS(int, meander_is_fullscreen, (), {
  return Module.meanderIsFullscreen && Module.meanderIsFullscreen() ? 1 : 0;
});

EM_JS(void, meander_toggle_fullscreen, (), {
  if (Module.meanderToggleFullscreen) Module.meanderToggleFullscreen();
});

EM_JS(void, meander_keep_screen_on, (int on), {
  if (Module.meanderKeepScreenOn) Module.meanderKeepScreenOn(on != 0);
});

EM_JS(void, meander_vibrate, (int milliseconds), {
  if (Module.meanderVibrate) Module.meanderVibrate(milliseconds);
});

EM_JS(void, meander_keep_progress, (), {
  if (Module.meanderKeepProgress) Module.meanderKeepProgress();
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void meander_sync_data_again() {
  meander_sync_data();
}

namespace meander::Host {

double SecondsSinceProcessStart() {
  // performance.now() counts from the navigation: the page's whole start, download included.
  return emscripten_get_now() / 1000.0;
}

double PeakResidentMegabytes() {
  // The heap only grows: its size now is its peak.
  return static_cast<double>(emscripten_get_heap_size()) / (1024.0 * 1024.0);
}

std::string DefaultDataDir() {
  return "/data";
}

std::string ExecutableDir() {
  return {};
}

bool LaunchLink(const std::string& url, const std::string&, std::string& error) {
  if (meander_open_link(url.c_str()) != 0) return true;
  error = "the browser refused to open a window";
  return false;
}

void DataSaved() {
  meander_sync_data();
}

bool HasPage() {
  return true;
}

void SendTraceLine(std::string_view line) {
  const std::string text(line);
  meander_trace_line(text.c_str());
}

void FirstFrameShown() {
  meander_first_frame();
}

void StartFailed(StartFailure why, std::string_view line) {
  const char* kind = why == StartFailure::kNoGraphics  ? "graphics"
                     : why == StartFailure::kNoShaders ? "shaders"
                                                       : "other";
  const std::string text(line);
  meander_start_failed(kind, text.c_str());
}

bool FullscreenOffered() {
  return meander_fullscreen_offered() != 0;
}

bool IsFullscreen() {
  return meander_is_fullscreen() != 0;
}

void ToggleFullscreen() {
  meander_toggle_fullscreen();
}

void KeepScreenOn(bool on) {
  meander_keep_screen_on(on ? 1 : 0);
}

void Vibrate(int milliseconds) {
  if (milliseconds > 0) meander_vibrate(milliseconds);
}

void ProgressWorthKeeping() {
  meander_keep_progress();
}

}  // namespace meander::Host
