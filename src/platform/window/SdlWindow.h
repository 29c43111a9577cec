#pragma once
// The desktop window on SDL2: a portrait, resizable, high-DPI aware window with an OpenGL 3.3
// core context (an OpenGL ES 3.0 context where no desktop one can be had), vsync, gamepads
// connected at any time, and the screensaver kept off while it is open.
//
//   SdlWindow window;
//   if (!window.Open(settings, error)) { ... one error line, exit 1 ... }
//   while (window.PollEvents(devices)) {     // false once the player closed the window
//     devices.Apply(world); world.Step(dt);  // the renderer draws inside the step
//     window.Present();
//   }
//   window.Close();                          // or the destructor
//
// A browser may take the GL context away and give it back later (GlContextWatch, listening from
// Open to Close). While it is away the player's input is dropped: whatever they touch on a blank
// screen, they cannot see it.
//
// Only this class and SdlEvents know SDL; the rest of the engine sees DeviceInput and the
// Letterbox.

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RgbaImage.h"
#include "platform/system/Letterbox.h"
#include "platform/window/GlContextWatch.h"

struct SDL_Window;

namespace meander {

class DeviceInput;

/// A size in window units.
struct WindowSize {
  int width = 0;
  int height = 0;

  bool operator==(const WindowSize&) const = default;
};

struct WindowSettings {
  std::string title = "meander";
  /// Size in window units (pixels on an ordinary display).
  int width = 450;
  int height = 975;
  bool vsync = true;
};

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Opens the window and makes its GL context current; false with `error` set (one line) when
  /// no window or context can be had, or when SDL could only find a driver that shows nothing
  /// ("offscreen", "dummy") and SDL_VIDEODRIVER did not ask for it. Everything opened so far is
  /// closed again then.
  bool Open(const WindowSettings& settings, std::string& error);
  /// Closes the window, its context and the gamepads; safe to call twice.
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  /// Hands every pending event to `devices` (and keeps the letterbox current), but none of the
  /// player's input while the GL context is lost; false once the player asked to close the
  /// window.
  bool PollEvents(DeviceInput& devices);
  /// Shows the frame drawn since the last call; nothing while the GL context is lost.
  void Present();
  /// Whether the GL context is there, and what became of it since the last frame.
  GlContextWatch& contextWatch() { return contextWatch_; }
  /// Drops the GL context and makes a new, empty one current in its place: every object of the
  /// old one is gone, and its names may come back for new ones. What a browser's lost and
  /// restored context comes to, for testing on a desktop what is made again after it. False
  /// with `error` set when no new context can be had (the window is then closed).
  bool ReplaceContext(std::string& error);

  /// Where the game's screen lies in the window now.
  const Letterbox& letterbox() const { return letterbox_; }
  /// True when Present waits for the display (vsync or adaptive vsync is on).
  bool vsync() const { return swapInterval_ != 0; }
  /// The swap interval in effect: -1 adaptive, 1 vsync, 0 none.
  int swapInterval() const { return swapInterval_; }
  /// The display's refresh rate in Hz (60 when it does not say).
  int refreshRate() const { return refreshRate_; }
  /// Dots per inch of the window's display (160 when it does not say).
  float dpi() const { return dpi_; }
  /// True for an OpenGL ES context.
  bool gles() const { return gles_; }
  /// The video driver in use ("x11", "wayland", "offscreen", ...).
  std::string driver() const;
  /// Asks for a new window size in window units (not in full screen). A size larger than the
  /// display's usable area (less the window's frame) is scaled down to fit, keeping its aspect,
  /// and the window is centred on its display.
  void Resize(int width, int height);
  /// The icon the desktop shows for the window.
  void SetIcon(const RgbaImage& icon);
  /// Turns the system's text input on while something takes typed text (an input method, a
  /// phone's on-screen keyboard) and off again; off when the window opens.
  void SetTextInput(bool on);
  bool textInput() const { return textInput_; }

  /// Rumbles, for `milliseconds`, every gamepad the window opened that can; nothing where no
  /// window has SDL's gamepads started (headless runs) or none rumbles.
  static void RumbleGamepads(int milliseconds);

  /// `requested` scaled down, keeping its aspect, to fit within `room`; never scaled up. An
  /// empty `room` (the display did not say) leaves it as asked.
  static WindowSize FitWithin(WindowSize requested, WindowSize room);
  /// False for SDL's video drivers that draw nowhere a player could see.
  static bool ShowsOnADisplay(std::string_view driver);
  /// True when `driver` is among `asked`, SDL_VIDEODRIVER's comma-separated list (any case).
  static bool Requested(std::string_view asked, std::string_view driver);

 private:
  void RefreshLetterbox(DeviceInput* devices);
  void OpenGamepad(int deviceIndex, DeviceInput& devices);
  void CloseGamepad(int instanceId, DeviceInput& devices);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::vector<void*> pads_;  // SDL_GameController*
  Letterbox letterbox_;
  GlContextWatch contextWatch_;
  int swapInterval_ = 0;
  int refreshRate_ = 60;
  float dpi_ = 160.0f;
  bool gles_ = false;
  bool sdlStarted_ = false;
  bool textInput_ = false;
};

}  // namespace meander
