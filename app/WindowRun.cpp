#include "WindowRun.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "platform/core/World.h"
#include "platform/input/DeviceInput.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/PngFile.h"
#include "platform/render/Renderer.h"
#include "platform/system/FrameLoop.h"
#include "platform/system/Host.h"
#include "platform/system/JobQueue.h"
#include "platform/system/Log.h"
#include "platform/ui/ScreenDescription.h"
#include "platform/window/SdlWindow.h"

namespace meander {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A real frame longer than this (the process was stopped, a window was dragged) counts as this
// long, so the game does not leap ahead.
constexpr double kLongestRealFrame = 0.25;

std::string Describe(void* world) {
  return DescribeScreen(*static_cast<World*>(world));
}

}  // namespace

WindowRun::WindowRun()
    : window_(std::make_unique<SdlWindow>()),
      renderer_(std::make_unique<Renderer>()),
      devices_(std::make_unique<DeviceInput>()) {}

WindowRun::~WindowRun() {
  Detach();
  // GL objects go while their context is still there.
  renderer_.reset();
  window_.reset();
}

bool WindowRun::Open(const Options& o, std::string& error) {
#ifdef __GLIBC__
  // Start-up makes and drops tens of megabytes of pictures and sounds on worker threads. A
  // fixed threshold keeps big blocks mapped on their own (given back to the system when freed,
  // where glibc's moving threshold would keep them in the heap), and few arenas keep worker
  // threads from each holding on to their own freed memory.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_ARENA_MAX, 2);
#endif
  // The pictures are drawn for the screen the window will most likely have; a high-DPI display
  // asks for a sharper set once the window is up.
  safeArea_ = {o.safeArea[0], o.safeArea[1], o.safeArea[2], o.safeArea[3]};
  const Letterbox expected(o.windowWidth, o.windowHeight, o.windowWidth, o.windowHeight);
  Screen likely;
  likely.SetSize(expected.width(), expected.height());
  likely.SetSafeAreaInsets(expected.ScreenInsetsFor(safeArea_));
  renderer_->StartPictures(likely.layoutScale());
  WindowSettings settings;
  settings.width = o.windowWidth;
  settings.height = o.windowHeight;
  // Screenshots run as fast as they can at a fixed frame length; nothing waits for a display.
  settings.vsync = o.screenshotPath.empty();
  clearOnly_ = o.clearOnly;
  if (!window_->Open(settings, error)) return false;
  // Screenshots stay the same picture run after run, and --fixed-scale measures the level's own
  // scale: the governor is for play.
  if (o.scale) {
    renderer_->GovernFrames(1.0 / static_cast<double>(window_->refreshRate()), *o.scale);
  } else if (o.screenshotPath.empty() && !o.fixedScale && !o.clearOnly) {
    renderer_->GovernFrames(1.0 / static_cast<double>(window_->refreshRate()));
  }
  window_->SetIcon(*renderer_->pictures().Rasterize("app_icon", 64, 64));
  devices_->SetLetterbox(window_->letterbox());
  return true;
}

bool WindowRun::Attach(World& world, std::string& error) {
  SyncScreen(world);
  if (!renderer_->Init(world)) {
    error = "cannot draw: the renderer's shaders do not build on this driver";
    return false;
  }
  if (clearOnly_) {
    world.SetRenderHook([this] { renderer_->Clear(window_->letterbox()); });
  } else {
    world.SetRenderHook([this, &world] { renderer_->Render(world, window_->letterbox()); });
  }
#ifdef __GLIBC__
  malloc_trim(0);  // what the picture workers freed
#endif
  // A page's tests ask where the screen elements are (nothing on the desktop).
  Host::OfferScreenDescription(Describe, &world);
  attached_ = true;
  return true;
}

void WindowRun::Detach() {
  if (attached_) Host::OfferScreenDescription(nullptr, nullptr);
  attached_ = false;
}

void WindowRun::SceneLoaded() {
  renderer_->SceneChanged();
}

void WindowRun::SyncScreen(World& world) {
  // The request first, so this frame is laid out for the window it will be drawn in.
  int w = 0, h = 0;
  if (world.screen().TakeResolutionRequest(w, h)) {
    window_->Resize(w, h);
    devices_->SetLetterbox(window_->letterbox());
  }
  const Letterbox& box = window_->letterbox();
  Screen& screen = world.screen();
  screen.SetSize(box.width(), box.height());
  // A page tells where its notch and home indicator are; a desktop window has none, unless a
  // developer pretends to one.
  ScreenInsets insets = safeArea_;
  ScreenInsets page;
  if (Host::PageSafeArea(page)) {
    insets = {std::max(insets.top, page.top), std::max(insets.right, page.right),
              std::max(insets.bottom, page.bottom), std::max(insets.left, page.left)};
  }
  screen.SetSafeAreaInsets(box.ScreenInsetsFor(insets));
  // The layout is a phone's: its density follows the layout, as a phone's would, not the
  // desktop monitor's (so a banner of 320 dp spans most of the width, as on a phone).
  screen.SetDpi(screen.layoutDpi());
}

bool WindowRun::WriteScreenshot(const std::string& path) {
  RgbaImage image;
  if (!renderer_->ReadPixels(image)) {
    std::cerr << "meander: cannot read the frame back for the screenshot\n";
    return false;
  }
  if (!PngFile::Write(path, image)) {
    std::cerr << "meander: cannot write the screenshot to " << path << "\n";
    return false;
  }
  return true;
}

bool WindowRun::Frame(World& world, const Options& o) {
  const bool fixed = !o.screenshotPath.empty();
  if (world.quitRequested()) return End(o);
  if (o.frames && frame_ >= *o.frames) return End(o);
  if (o.seconds && real_ + 1e-9 >= *o.seconds) return End(o);
  const Clock::time_point start = Clock::now();
  if (frame_ == 0) last_ = start;
  if (!window_->PollEvents(*devices_)) return End(o);
  const double dt = fixed ? o.frameDt : std::clamp(Seconds(start - last_), 0.0, kLongestRealFrame);
  // Before the devices reach the world, so a loss pauses the stage in this very frame.
  if (!FollowContext(dt)) {
    exitCode_ = 1;
    return false;
  }
  // Only frames drawn as play draws them tell the governor anything: one without a context
  // draws nothing, and the one that made everything again is no measure of the next.
  const bool drawing = !renderer_->contextLost() && !rebuilt_;
  SyncScreen(world);
  devices_->Apply(world);
  const bool paced = FrameLoop::PacedByHost();
  if (paced && !fixed && frame_ > 0 && judgeLast_) {
    // The last frame is judged now that the host has called this one: in a browser its picture
    // is drawn in another process, and only a late call shows that it missed the display.
    renderer_->FrameWorked(
        paced_.Work(Seconds(start - last_), lastWork_, renderer_->governor().period()));
  }
  last_ = start;
  world.Step(dt);
  JobQueue::Shared().Pump();  // where the background work runs a little each frame
  window_->SetTextInput(world.input().textEntryWanted());
  ++frame_;
  real_ += dt;
  if (fixed && frame_ == o.atFrame) {
    const bool written = WriteScreenshot(o.screenshotPath);
    if (o.stats) std::cout << stats_.Summary() << "; " << DrawSummary() << std::endl;
    exitCode_ = written ? 0 : 1;
    return false;
  }
  const float scale = renderer_->quality().resolutionScale;
  // Where the swap waits for the display, the drawing is finished first and the frame's work
  // ends there: the governor must not take the wait for vsync as work (every frame would look
  // a whole period long). Without the wait the swap's own cost (copying the picture out) is
  // part of the work. A host that paces the frames draws them elsewhere: finishing would only
  // stall this thread, and the intervals tell the governor what it needs.
  if (!paced && window_->vsync() && renderer_->governed()) renderer_->Finish();
  const Clock::time_point drawn = Clock::now();
  window_->Present();
  const Clock::time_point shown = Clock::now();
  if (frame_ == 1) {
    stats_.SetFirstFrame(FrameStats::SecondsSinceProcessStart());
    Host::FirstFrameShown();
  }
  judgeLast_ = drawing;
  if (drawing) {
    stats_.AddFrame(frame_, Seconds(shown - start), scale);
    if (paced) {
      lastWork_ = Seconds(shown - start);
    } else {
      renderer_->FrameWorked(Seconds((window_->vsync() ? drawn : shown) - start));
    }
  }
  if (!fixed && !FrameLoop::PacedByHost()) {
    // Where vsync is missing (or the display does not wait), keep to its refresh anyway.
    const double period = 1.0 / static_cast<double>(std::max(window_->refreshRate(), 30));
    const Clock::time_point due =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    const Clock::time_point now = Clock::now();
    if (now + std::chrono::microseconds(500) < due) {
      std::this_thread::sleep_until(due - std::chrono::microseconds(300));
    }
  }
  return true;
}

bool WindowRun::FollowContext(double dt) {
  rebuilt_ = false;
  const GlContextWatch::Changes c = window_->contextWatch().Frame(dt);
  if (c.lost) {
    Log::Warning("the GPU context was lost: nothing is drawn until the browser gives it back");
    renderer_->ContextLost();
    // As when the page goes to the background: a running stage pauses (the player could not
    // see it), and whatever was held is let go.
    devices_->FocusChanged(false);
  }
  if (restarting_) return true;  // the page is on its way out; nothing is drawn meanwhile
  if (c.restored) {
    const Clock::time_point begin = Clock::now();
    if (!renderer_->ContextRestored()) {
      Log::Error(
          "the GPU context came back, but the shaders do not build in it: starting again "
          "on the title page");
      return Restart();
    }
    rebuilt_ = true;
    char line[160];
    std::snprintf(line, sizeof line,
                  "the GPU context came back: shaders, buffers and %d meshes made again in "
                  "%.0f ms; the pictures follow",
                  renderer_->remadeMeshes(), Seconds(Clock::now() - begin) * 1000.0);
    Log::Info(line);
  }
  if (c.gaveUp) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "the GPU context has not come back in %.0f s: starting again on the title page",
                  GlContextWatch::kGiveUpSeconds);
    Log::Error(line);
    return Restart();
  }
  return true;
}

bool WindowRun::Restart() {
  restarting_ = true;
  // Where nothing can start the game again (a desktop), the run ends: without a context it
  // shows nothing.
  return Host::Restart();
}

bool WindowRun::End(const Options& o) {
  if (!o.screenshotPath.empty()) {
    std::cerr << "meander: the run ended after frame " << frame_ << ", before frame " << o.atFrame
              << " of the screenshot\n";
    exitCode_ = 1;
    return false;
  }
  if (o.stats) std::cout << stats_.Summary() << "; " << DrawSummary() << std::endl;
  exitCode_ = 0;
  return false;
}

std::string WindowRun::DrawSummary() const {
  if (clearOnly_) return "each frame only cleared";
  const SceneRenderer::Stats& s = renderer_->sceneStats();
  return "last frame: " + std::to_string(s.drawCalls) + " draw calls, " +
         std::to_string(s.meshInstances) + " meshes, " + std::to_string(s.vertices) +
         " vertices, " + std::to_string(s.particles) + " particles, " +
         std::to_string(renderer_->uiStats().quads) + " screen quads";
}

}  // namespace meander
