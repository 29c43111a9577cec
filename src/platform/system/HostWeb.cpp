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

// Reloads the page once the data folder's copy to IndexedDB has settled (the last save kept),
// or after `waitMs`. Only the address's switches that change nothing of where the game starts
// stay; the others (a stage, the autopilot) would only open what was there when it failed.
EM_JS(void, meander_restart, (double waitMs), {
  var since = performance.now();
  var reload = function() {
    var url = new URL(location.href);
    var kept = new URLSearchParams();
    ["trace", "stats", "seed"].forEach(function(name) {
      if (url.searchParams.has(name)) kept.set(name, url.searchParams.get(name));
    });
    url.search = kept.toString();
    url.hash = "";
    // Replaced, not added: going back would only reach the page that failed.
    if (url.href === location.href) {
      location.reload();
    } else {
      location.replace(url.href);
    }
  };
  var wait = function() {
    var s = Module.meanderSyncState;
    var saving = s && (s.busy || s.again);
    if (!saving) return reload();
    if (performance.now() - since >= waitMs) {
      console.warn("meander: the saved game was still being copied to the browser's storage; " +
                   "reloading without waiting longer");
      return reload();
    }
    setTimeout(wait, 50);
  };
  wait();
});

EM_JS(void, meander_trace_line, (const char* line), {
  if (Module.meanderTrace) Module.meanderTrace(UTF8ToString(line));
});

EM_JS(void, meander_first_frame, (), {
  if (Module.meanderFirstFrame) Module.meanderFirstFrame();
});

// The page's shell.js keeps Module.meanderSafeArea current ({top, right, bottom, left} in CSS
// pixels of the canvas); anything else there reads as no safe area.
EM_JS(int, meander_page_safe_area, (float* out), {
  var s = Module.meanderSafeArea;
  if (!s) return 0;
  var sides = [ s.top, s.right, s.bottom, s.left ];
  for (var i = 0; i < 4; ++i) {
    var v = Number(sides[i]);
    HEAPF32[(out >> 2) + i] = isFinite(v) && v > 0 ? v : 0;
  }
  return 1;
});

EM_JS(void, meander_offer_screen, (int offered), {
  if (!offered) {
    delete Module.meanderScreen;
    return;
  }
  Module.meanderScreen = function() {
    var text = _meander_describe_screen();
    return text ? JSON.parse(UTF8ToString(text)) : null;
  };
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

namespace {

// The page can only call in through a global entry point, so what it may ask for is kept here,
// set and taken back by the one window run there is.
struct Offered {
  meander::Host::ScreenDescriber describe = nullptr;
  void* context = nullptr;
  std::string text;  // the last answer, alive until the page has read it
};
Offered& TheOffered() {
  static Offered offered;
  return offered;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* meander_describe_screen() {
  Offered& o = TheOffered();
  if (!o.describe) return nullptr;
  o.text = o.describe(o.context);
  return o.text.c_str();
}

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

bool Restart() {
  meander_restart(kRestartSaveWaitSeconds * 1000.0);
  return true;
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

bool PageSafeArea(ScreenInsets& insets) {
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (meander_page_safe_area(v) == 0) return false;
  insets = {v[0], v[1], v[2], v[3]};
  return true;
}

void OfferScreenDescription(ScreenDescriber describe, void* context) {
  Offered& o = TheOffered();
  o.describe = describe;
  o.context = context;
  if (!describe) o.text.clear();
  meander_offer_screen(describe ? 1 : 0);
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
