#pragma once
// A window run of the game: the SDL window and its devices, the renderer, and its frames in real
// time (capped at the display's refresh; vsync where the display offers it), or at a fixed frame
// length for --screenshot, so a screenshot of frame N repeats. The frames are called by
// FrameLoop, which a browser drives.

#include <chrono>
#include <memory>
#include <string>

#include "CommandLine.h"
#include "FrameStats.h"
#include "platform/render/FrameGovernor.h"
#include "platform/system/Screen.h"

namespace meander {

class World;
class SdlWindow;
class Renderer;
class DeviceInput;

class WindowRun {
 public:
  WindowRun();
  ~WindowRun();
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  /// Opens the window (its pictures start rasterising first, on workers); false with `error`
  /// (one line) when no window can be had.
  bool Open(const Options& options, std::string& error);
  /// Readies the renderer for `world` (shaders, every template's meshes, the pictures) and
  /// draws from the world's render hook; false with `error` when it cannot.
  bool Attach(World& world, std::string& error);
  /// A new scene was built.
  void SceneLoaded();
  /// Stops offering the page what is on the world's screen: before the world goes.
  void Detach();
  /// Runs one frame; false once the game quits, the window closes, the frames or seconds of the
  /// options have passed, or the screenshot is written. exitCode() then tells how it ended.
  bool Frame(World& world, const Options& options);
  int exitCode() const { return exitCode_; }

 private:
  void SyncScreen(World& world);
  bool WriteScreenshot(const std::string& path);
  // The run is over: prints what the options ask for and sets the exit code.
  bool End(const Options& options);
  /// What the renderer drew in the last frame, for --stats.
  std::string DrawSummary() const;

  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<DeviceInput> devices_;
  FrameStats stats_;
  bool clearOnly_ = false;
  bool attached_ = false;
  ScreenInsets safeArea_;  // --safe-area, in window units
  long frame_ = 0;
  double real_ = 0.0;
  std::chrono::steady_clock::time_point last_{};  // when the last frame started
  double lastWork_ = 0.0;  // the last frame's work, judged when the host calls the next
  PacedFrames paced_;
  int exitCode_ = 0;
};

}  // namespace meander
