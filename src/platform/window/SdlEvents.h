#pragma once
// SDL's events in the engine's terms: keys, typed text and Backspace, the mouse as a finger,
// touch fingers, gamepad axes and buttons, and the window's focus and the app's going to the
// background, handed to DeviceInput. The window itself handles what needs SDL (opening
// gamepads, resizes).

#include "platform/input/Input.h"

union SDL_Event;

namespace meander {

class DeviceInput;

enum class SdlEventResult {
  Handled,         // given to the devices, or of no interest
  Quit,            // the player closed the window or the app is ending
  Resized,         // the window's size or its display changed
  GamepadAdded,    // a gamepad was plugged in (event.cdevice.which is its device index)
  GamepadRemoved,  // a gamepad went away (event.cdevice.which is its instance id)
};

class SdlEvents {
 public:
  /// Gives `event` to `devices`, or says what the window must do with it.
  static SdlEventResult Translate(const SDL_Event& event, DeviceInput& devices);
  /// The game's key for an SDL scancode; Key::Count for keys the game does not use.
  static Key KeyForScancode(int scancode);
  /// True for what a player does with the keyboard, mouse, touch screen or a gamepad's controls
  /// (not a gamepad coming or going, nor anything the window or the app does).
  static bool IsPlayerInput(const SDL_Event& event);
};

}  // namespace meander
