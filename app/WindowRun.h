#pragma once
// A window run of the game: the SDL window and its devices, the renderer, and its frames in real
// time (capped at the display's refresh; vsync where the display offers it), or at a fixed frame
// length for --screenshot, so a screenshot of frame N repeats. The frames are called by
// FrameLoop, which a browser drives.
//
// A browser may take the GL context away. The game's frames go on without drawing, a running
// stage paused as when the page goes to the background, and everything is made again when the
// context comes back; when it does not come back, the game starts again on its title page.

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
  /// Follows the GL context's loss and restore in this frame of `dt` seconds; false when the
  /// run must end (no context, and no way to start again).
  bool FollowContext(double dt);
  /// Asks the host to start the game again; false where it cannot.
  bool Restart();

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
  double lastWork_ = 0.0;    // the last frame's work, judged when the host calls the next
  bool judgeLast_ = false;   // whether the last frame drew as play does, for the governor
  bool rebuilt_ = false;     // this frame made everything again in a context given back
  bool restarting_ = false;  // the host is starting the game again
  PacedFrames paced_;
  int exitCode_ = 0;
};

}  // namespace meander
