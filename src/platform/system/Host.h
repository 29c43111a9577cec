#pragma once
// What the system around the game provides that differs between a desktop process and a page in
// a browser: the process's clock and memory, where the game's files live, handing a link to the
// system, making saved files last, the page's hooks (trace lines, the first frame, a start that
// failed), and what a phone offers a player (full screen, a screen kept on, a buzz). One
// implementation per build, chosen at build time (HostDesktop.cpp, HostWeb.cpp); the callers
// never ask which one they have, except where the page is the only receiver (HasPage).

#include <string>
#include <string_view>

#include "platform/system/Screen.h"

namespace meander::Host {

/// Seconds since the process (desktop) or the page's navigation (web) started: what a player
/// waits from launching the game.
double SecondsSinceProcessStart();
/// The largest memory the game has held: the peak resident set (desktop), the wasm heap (web).
double PeakResidentMegabytes();

/// Where the settings store lives when no folder is given: $XDG_DATA_HOME/meander, else
/// ~/.local/share/meander (desktop); the browser's persistent folder "/data" (web).
std::string DefaultDataDir();
/// The folder of the installed program (desktop), or empty when it is not known (web).
std::string ExecutableDir();

/// Hands an already checked link to the system's opener; false with `error` set when it could
/// not be started. Never through a shell.
bool LaunchLink(const std::string& url, const std::string& opener, std::string& error);

/// Called after a file under the data folder was saved durably: the web copies the folder to
/// the browser's storage (asynchronously; a refusal is logged once), the desktop has nothing to
/// do (the file is already on disk).
void DataSaved();

/// Starts the game again from the beginning, as if it had just been opened, with what it saved:
/// the web reloads the page, without the address's switches that would open a stage or start
/// the autopilot, once what DataSaved began has reached the browser's storage (waiting at most
/// kRestartSaveWaitSeconds). The reload comes after this returns; frames may run meanwhile.
/// False where there is no such thing (the desktop): the caller ends the run itself.
bool Restart();
/// How long Restart waits at most for the saved data to reach the browser's storage: a copy of
/// the few kilobytes of progress takes milliseconds, so a copy this late has failed in the
/// browser and will not finish.
inline constexpr double kRestartSaveWaitSeconds = 3.0;

/// True where a page receives what the game reports (web): trace lines then go to the page
/// instead of a file.
bool HasPage();
/// One trace line (without its newline) for the page; nothing on the desktop.
void SendTraceLine(std::string_view line);
/// Tells the page that the first frame is on the screen (the loading bar goes).
void FirstFrameShown();

/// The safe area the page found for the game's canvas (web: the CSS safe-area insets that fall
/// on the canvas, in CSS pixels); false where there is no page to ask (desktop).
bool PageSafeArea(ScreenInsets& insets);
/// What the page may ask the game about its screen, as JSON (web: `Module.meanderScreen()`
/// calls `describe(context)` and parses what it returns); `describe` null takes it back. The
/// desktop keeps nothing. One at a time: the window run offers it while it runs.
using ScreenDescriber = std::string (*)(void* context);
void OfferScreenDescription(ScreenDescriber describe, void* context);

/// What kept the game from starting, as the player is told it.
enum class StartFailure {
  kNoGraphics,  // no window with an OpenGL 3.3 (WebGL 2) context
  kNoShaders,   // a context, but the renderer's shaders do not build on it
  kOther,
};
/// The game cannot start: the page puts a panel saying so in plain words, with a way to try
/// again, in place of its loading bar (web); `line`, the technical line, goes to the console.
/// Nothing on the desktop, where the caller prints the line and exits.
void StartFailed(StartFailure why, std::string_view line);

/// Whether the game offers a switch into full screen: a browser with the Fullscreen API, on a
/// page that is not already an app on a screen of its own (web); never on the desktop, whose
/// window manager has its own.
bool FullscreenOffered();
/// Whether the game fills the screen now (web); false on the desktop.
bool IsFullscreen();
/// Into full screen, or out of it when in. A browser grants it only shortly after a player's
/// tap, so it is called from the tap's handler; a refusal is logged (web). Nothing on the
/// desktop.
void ToggleFullscreen();

/// Keeps the screen from dimming while `on` (a stage is played): a screen wake lock, taken
/// again when the page comes back to the front and the stage is still played (web). The desktop
/// window keeps the screensaver off anyway.
void KeepScreenOn(bool on);

/// A short buzz in the player's hands, `milliseconds` long: the phone's vibration where the
/// browser has one (web), a rumble of the gamepads that have one (desktop).
void Vibrate(int milliseconds);

/// The saved progress now holds what a player would miss: the browser is asked, once a visit,
/// to keep the site's storage from being cleared when space runs short or the site goes unvisited
/// (web). Nothing on the desktop, where it is a file.
void ProgressWorthKeeping();

}  // namespace meander::Host
