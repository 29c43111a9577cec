/*
 * Translates SDL events into calls on DeviceInput and tells the caller what is left for it to do.
 * Translate is the entry point: it maps keys, axes and buttons through the small lookup functions,
 * where the enum's Count value stands for anything unmapped. Quitting, resizing and gamepads
 * coming or going are not acted on here but returned as a result. IsPlayerInput is a separate test
 * on the same events and changes nothing. No state is kept between events.
 */
#include "platform/window/SdlEvents.h"

#include <SDL.h>

#include "platform/input/DeviceInput.h"

namespace meander {

// Different scancodes may share a key, as Return and the keypad's Enter do. An unmapped scancode
// gives Key::Count, which Translate passes on to KeyChanged like any other value.
Key SdlEvents::KeyForScancode(int scancode) {
  // Physical positions, so WASD sits under the same fingers on any keyboard layout.
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:  // Android's back button
      return Key::Escape;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_W:
      return Key::W;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_E:
      return Key::E;
    case SDL_SCANCODE_H:
      return Key::H;
    case SDL_SCANCODE_P:
      return Key::P;
    case SDL_SCANCODE_F1:
      return Key::F1;
    default:
      return Key::Count;
  }
}

namespace {

GamepadAxis AxisFor(std::uint8_t axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return GamepadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return GamepadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return GamepadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return GamepadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return GamepadAxis::TriggerRight;
    default:
      return GamepadAxis::Count;
  }
}

// Buttons outside this list, such as the shoulder buttons and stick presses, give
// GamepadButton::Count.
GamepadButton ButtonFor(std::uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DpadRight;
    default:
      return GamepadButton::Count;
  }
}

// Each sign has its own divisor: -32768 / 32768 is exactly -1 and 32767 / 32767 exactly 1, whereas
// dividing both by 32767 would take the negative end slightly past -1. Triggers report 0 to 32767,
// so they come out as 0 to 1. No dead zone is applied.
float AxisValue(std::int16_t raw) {
  // SDL's range is -32768..32767; both ends map to full deflection.
  return raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
}

}  // namespace

// Handled means only that the caller has nothing more to do; events that are ignored return it
// too.
SdlEventResult SdlEvents::Translate(const SDL_Event& e, DeviceInput& devices) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return SdlEventResult::Quit;
    // Mobile systems send these two when the app is left and returned to; they are treated just
    // like the window losing and gaining focus.
    case SDL_APP_WILLENTERBACKGROUND:
      devices.FocusChanged(false);
      return SdlEventResult::Handled;
    case SDL_APP_DIDENTERFOREGROUND:
      devices.FocusChanged(true);
      return SdlEventResult::Handled;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // One action can send more than one of these, for instance minimising a focused window, so
        // FocusChanged may be told the same value several times in a row.
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:  // also a browser's tab or app going to the background
          devices.FocusChanged(false);
          return SdlEventResult::Handled;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          devices.FocusChanged(true);
          return SdlEventResult::Handled;
        // SDL follows SIZE_CHANGED with RESIZED when the change came from outside the program, so
        // one resize can be reported twice. A move to another display counts as well, since its
        // pixel density may differ.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          return SdlEventResult::Resized;
        case SDL_WINDOWEVENT_CLOSE:
          return SdlEventResult::Quit;
        default:
          return SdlEventResult::Handled;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The system's repeats of a held key are dropped, so KeyChanged hears one press and one
      // release however long the key is held.
      if (e.key.repeat == 0) {
        devices.KeyChanged(KeyForScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      }
      // Text editing follows the key's meaning, not its place, and a held Backspace repeats.
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) devices.BackspacePressed();
      return SdlEventResult::Handled;
    // SDL delivers this text as UTF-8, so one character may take several bytes.
    case SDL_TEXTINPUT:
      devices.TextTyped(e.text.text);
      return SdlEventResult::Handled;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as fingers too; SDL's copies of them as mouse clicks are skipped.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        // Mouse positions are in window coordinates with y down, unlike the finger positions
        // below.
        devices.MouseButton(e.type == SDL_MOUSEBUTTONDOWN,
                            Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      return SdlEventResult::Handled;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        devices.MouseMoved(
            Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
            Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)));
      }
      return SdlEventResult::Handled;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) {
        float amount = static_cast<float>(e.wheel.y);
        // SDL marks a wheel as flipped when the system reverses scrolling, and its value then has
        // the opposite sign. Negating it gives the same sign for the same turn of the wheel: a
        // flipped -1 becomes 1.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
        devices.MouseWheel(amount);
      }
      return SdlEventResult::Handled;
    case SDL_FINGERDOWN:
      // SDL gives finger positions as fractions of the window, 0 to 1, and they are passed on
      // unscaled. The finger id ties the down, move and up calls of one touch together.
      devices.FingerDown(e.tfinger.fingerId, Vec2(e.tfinger.x, e.tfinger.y));
      return SdlEventResult::Handled;
    case SDL_FINGERMOTION:
      devices.FingerMoved(e.tfinger.fingerId, Vec2(e.tfinger.x, e.tfinger.y));
      return SdlEventResult::Handled;
    case SDL_FINGERUP:
      devices.FingerUp(e.tfinger.fingerId, Vec2(e.tfinger.x, e.tfinger.y));
      return SdlEventResult::Handled;
    case SDL_CONTROLLERDEVICEADDED:
      // The caller has to read the device from the event itself. In SDL 2 `cdevice.which` is a
      // device index when a gamepad is added but an instance id when it is removed.
      return SdlEventResult::GamepadAdded;
    case SDL_CONTROLLERDEVICEREMOVED:
      return SdlEventResult::GamepadRemoved;
    case SDL_CONTROLLERAXISMOTION:
      // `which` is the instance id of the gamepad, so input from several pads can be told apart.
      devices.GamepadAxisMoved(e.caxis.which, AxisFor(e.caxis.axis), AxisValue(e.caxis.value));
      return SdlEventResult::Handled;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      devices.GamepadButtonChanged(e.cbutton.which, ButtonFor(e.cbutton.button),
                                   e.type == SDL_CONTROLLERBUTTONDOWN);
      return SdlEventResult::Handled;
    default:
      return SdlEventResult::Handled;
  }
}

// Judges by event type alone, whether or not Translate makes use of the event: key repeats, SDL's
// mouse copies of touches and SDL_TEXTEDITING all count. Window and focus changes, and gamepads
// being plugged in or out, do not.
bool SdlEvents::IsPlayerInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return true;
    default:
      return false;
  }
}

}  // namespace meander
