#include "platform/window/SdlWindow.h"

#include <SDL.h>

#include "platform/render/Gl.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/input/DeviceInput.h"
#include "platform/system/FrameLoop.h"
#include "platform/system/Log.h"
#include "platform/window/SdlEvents.h"

namespace meander {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
constexpr int kSmallest = 16;

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

void SetContextAttributes(bool gles) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  if (!gles) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

SdlWindow::~SdlWindow() {
  Close();
}

bool SdlWindow::ShowsOnADisplay(std::string_view driver) {
  return !EqualNoCase(driver, "offscreen") && !EqualNoCase(driver, "dummy");
}

bool SdlWindow::Requested(std::string_view asked, std::string_view driver) {
  // SDL takes a comma-separated list of drivers to try in turn.
  while (!asked.empty()) {
    const std::size_t comma = asked.find(',');
    if (EqualNoCase(asked.substr(0, comma), driver)) return true;
    if (comma == std::string_view::npos) break;
    asked.remove_prefix(comma + 1);
  }
  return false;
}

std::string SdlWindow::driver() const {
  const char* d = sdlStarted_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return d ? d : "";
}

bool SdlWindow::Open(const WindowSettings& settings, std::string& error) {
  Close();
  // A windowed game on a desktop: keep the compositor compositing, and do not turn mouse clicks
  // into touches (the mouse is a finger already).
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  // With no display to show on, SDL quietly settles for a driver that draws nowhere. A window
  // nobody sees is only wanted when someone asked for it (tests, screenshots on servers).
  const char* picked = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (picked && !ShowsOnADisplay(picked) && !Requested(asked ? asked : "", picked)) {
    error = std::string("cannot open a window: no display to show it on (SDL fell back to its ") +
            picked + " driver; set SDL_VIDEODRIVER=" + picked + " to run unseen)";
    Close();
    return false;
  }

  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Desktop GL 3.3 core first; an ES 3.0 context serves where that is all there is.
  for (bool gles : {false, true}) {
    if (!gles && !Gl::DesktopGlPossible()) continue;
    SetContextAttributes(gles);
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!window_) break;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      gles_ = gles;
      break;
    }
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_ || !context_) {
    error = "cannot open a window with ";
    error.append(Gl::kApiName).append(": ").append(SDL_GetError());
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  if (!gles_ && Gl::Version() < 33) {
    error = "cannot open a window with OpenGL 3.3: the driver offers only " +
            std::to_string(Gl::Version() / 10) + "." + std::to_string(Gl::Version() % 10);
    Close();
    return false;
  }

  // Adaptive vsync (a late frame shows at once instead of waiting a whole refresh), else vsync.
  swapInterval_ = 0;
  if (FrameLoop::PacedByHost()) {
    // The host shows each frame at its display's refresh; asking SDL would only complain that
    // no frame loop runs yet.
    swapInterval_ = 1;
  } else if (settings.vsync) {
    if (SDL_GL_SetSwapInterval(-1) == 0) {
      swapInterval_ = -1;
    } else if (SDL_GL_SetSwapInterval(1) == 0) {
      swapInterval_ = 1;
    }
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    refreshRate_ = mode.refresh_rate;
  }
  float ddpi = 0.0f;
  if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) {
    dpi_ = ddpi;
  }
  // Nobody touches the keyboard or mouse while steering with a pad, or watching the title.
  SDL_DisableScreenSaver();
  // SDL starts text input on desktops; off until a text field wants it, so an input method does
  // not catch the driving keys.
  SDL_StopTextInput();
  textInput_ = false;
  RefreshLetterbox(nullptr);
  contextWatch_.Listen();
  return true;
}

bool SdlWindow::ReplaceContext(std::string& error) {
  if (!window_) {
    error = "no window";
    return false;
  }
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SetContextAttributes(gles_);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot make a new GL context: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The swap interval belongs to the context on some drivers.
  if (!FrameLoop::PacedByHost()) SDL_GL_SetSwapInterval(swapInterval_);
  return true;
}

void SdlWindow::Close() {
  contextWatch_.Stop();
  for (void* p : pads_)
    SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
  pads_.clear();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) {
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(kSubsystems);
  }
  sdlStarted_ = false;
}

void SdlWindow::RefreshLetterbox(DeviceInput* devices) {
  if (!window_) return;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  // A minimised window reports next to no pixels: the game keeps the screen it had.
  if (ww < kSmallest || wh < kSmallest || dw < kSmallest || dh < kSmallest) return;
  letterbox_ = Letterbox(ww, wh, dw, dh);
  if (devices) devices->SetLetterbox(letterbox_);
}

void SdlWindow::OpenGamepad(int deviceIndex, DeviceInput& devices) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    Log::Warning(std::string("cannot open a gamepad: ") + SDL_GetError());
    return;
  }
  SDL_Joystick* stick = SDL_GameControllerGetJoystick(pad);
  const int id = SDL_JoystickInstanceID(stick);
  for (void* p : pads_) {
    if (SDL_JoystickInstanceID(
            SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(p))) == id) {
      SDL_GameControllerClose(pad);  // SDL counts opens; keep one
      return;
    }
  }
  pads_.push_back(pad);
  devices.GamepadConnected(id);
  const char* name = SDL_GameControllerName(pad);
  Log::Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

void SdlWindow::CloseGamepad(int instanceId, DeviceInput& devices) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it) {
    auto* pad = static_cast<SDL_GameController*>(*it);
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instanceId) {
      SDL_GameControllerClose(pad);
      pads_.erase(it);
      break;
    }
  }
  devices.GamepadDisconnected(instanceId);
  Log::Info("gamepad disconnected");
}

bool SdlWindow::PollEvents(DeviceInput& devices) {
  if (!window_) return false;
  devices.SetLetterbox(letterbox_);
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (contextWatch_.lost() && SdlEvents::IsPlayerInput(e)) continue;
    switch (SdlEvents::Translate(e, devices)) {
      case SdlEventResult::Quit:
        open = false;
        break;
      case SdlEventResult::Resized:
        RefreshLetterbox(&devices);
        break;
      case SdlEventResult::GamepadAdded:
        OpenGamepad(e.cdevice.which, devices);
        break;
      case SdlEventResult::GamepadRemoved:
        CloseGamepad(e.cdevice.which, devices);
        break;
      case SdlEventResult::Handled:
        break;
    }
  }
  return open;
}

void SdlWindow::RumbleGamepads(int milliseconds) {
  if (milliseconds <= 0 || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  // SDL keeps the controllers it opened; the window opened every one that is connected.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (pad && SDL_GameControllerHasRumble(pad)) {
      SDL_GameControllerRumble(pad, 0xC000, 0xFFFF, static_cast<Uint32>(milliseconds));
    }
  }
}

void SdlWindow::Present() {
  if (window_ && !contextWatch_.lost()) SDL_GL_SwapWindow(window_);
}

void SdlWindow::SetTextInput(bool on) {
  if (!window_ || on == textInput_) return;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
  textInput_ = on;
}

void SdlWindow::SetIcon(const RgbaImage& icon) {
  if (!window_ || icon.empty()) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.pixels.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

WindowSize SdlWindow::FitWithin(WindowSize requested, WindowSize room) {
  if (requested.width <= 0 || requested.height <= 0 || room.width <= 0 || room.height <= 0) {
    return requested;
  }
  const double scale = std::min({1.0, static_cast<double>(room.width) / requested.width,
                                 static_cast<double>(room.height) / requested.height});
  if (scale >= 1.0) return requested;
  // Rounded down, so the fitted side never spills past the room by a pixel.
  return {std::max(1, static_cast<int>(std::floor(requested.width * scale + 1e-9))),
          std::max(1, static_cast<int>(std::floor(requested.height * scale + 1e-9)))};
}

void SdlWindow::Resize(int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return;
  // A phone's resolution is taller than most desktop displays: the window keeps its shape but
  // shrinks to stay whole on the display it is on, frame and all.
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0) display = 0;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
    Log::Warning(std::string("cannot read the display's size: ") + SDL_GetError());
    SDL_SetWindowSize(window_, width, height);
    RefreshLetterbox(nullptr);
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;  // no frame, or the window system does not say
  }
  const WindowSize room{usable.w - left - right, usable.h - top - bottom};
  const WindowSize size = FitWithin({width, height}, room);
  SDL_SetWindowSize(window_, size.width, size.height);
  // Centred in the room the display leaves, the frame's edges counted in.
  SDL_SetWindowPosition(window_, usable.x + left + std::max(0, (room.width - size.width) / 2),
                        usable.y + top + std::max(0, (room.height - size.height) / 2));
  RefreshLetterbox(nullptr);
}

}  // namespace meander
