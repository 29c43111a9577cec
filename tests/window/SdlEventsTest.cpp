// SDL's events reach the game's devices: focus and the app's going to the background, keys by
// their place on the keyboard, typed text and Backspace into a focused text field, the mouse
// (but not SDL's copies of touches), gamepad axes.

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/input/DeviceInput.h"
#include "platform/ui/InputField.h"
#include "platform/window/SdlEvents.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class FocusListener : public Component {
 public:
  void OnApplicationFocus(bool hasFocus) override { heard.push_back(hasFocus); }
  std::vector<bool> heard;
};

class SdlEventsTest : public WorldTest {
 protected:
  SdlEventsTest() {
    devices.SetLetterbox(Letterbox(450, 975, 450, 975));
    listener = scene().CreateObject("Listener")->AddComponent<FocusListener>();
  }
  SdlEventResult Send(const SDL_Event& e) { return SdlEvents::Translate(e, devices); }
  void Frame() {
    devices.Apply(world);
    Step();
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  static SDL_Event OfType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }
  DeviceInput devices;
  FocusListener* listener;
};

TEST_F(SdlEventsTest, LosingTheFocusOrGoingToTheBackgroundTellsTheScene) {
  struct Case {
    const char* what;
    SDL_Event lose;
    SDL_Event regain;
  };
  const Case cases[] = {
      {"window focus", Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {"hidden (a browser tab in the background)", Window(SDL_WINDOWEVENT_HIDDEN),
       Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {"the app's background", OfType(SDL_APP_WILLENTERBACKGROUND),
       OfType(SDL_APP_DIDENTERFOREGROUND)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    listener->heard.clear();
    EXPECT_EQ(Send(c.lose), SdlEventResult::Handled);
    Frame();
    EXPECT_EQ(listener->heard, std::vector<bool>{false});
    Send(c.regain);
    Frame();
    EXPECT_EQ(listener->heard, (std::vector<bool>{false, true}));
  }
}

// A browser runs no frames while its tab is hidden and hands over both events when it is shown
// again: the loss must still reach the scene, or the stage would play on unpaused.
TEST_F(SdlEventsTest, ALossAndAGainBetweenTwoFramesStillTellTheLossFirst) {
  listener->heard.clear();
  Send(Window(SDL_WINDOWEVENT_HIDDEN));
  Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  Frame();
  EXPECT_EQ(listener->heard, (std::vector<bool>{false, true}));
  Frame();
  EXPECT_EQ(listener->heard, (std::vector<bool>{false, true})) << "told once";
}

TEST_F(SdlEventsTest, KeysAreReadByTheirPlaceOnTheKeyboard) {
  const std::pair<SDL_Scancode, Key> cases[] = {
      {SDL_SCANCODE_W, Key::W},
      {SDL_SCANCODE_A, Key::A},
      {SDL_SCANCODE_S, Key::S},
      {SDL_SCANCODE_D, Key::D},
      {SDL_SCANCODE_LEFT, Key::Left},
      {SDL_SCANCODE_SPACE, Key::Space},
      {SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDL_SCANCODE_AC_BACK, Key::Escape},
      {SDL_SCANCODE_KP_ENTER, Key::Return},
      {SDL_SCANCODE_Q, Key::Count},
  };
  for (auto [code, key] : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(code));
    EXPECT_EQ(SdlEvents::KeyForScancode(code), key);
  }
  SDL_Event down = OfType(SDL_KEYDOWN);
  down.key.keysym.scancode = SDL_SCANCODE_SPACE;
  Send(down);
  Frame();
  EXPECT_TRUE(world.input().GetKeyDown(Key::Space));
  // Held keys repeat; the repeats are not new presses.
  SDL_Event repeat = down;
  repeat.key.repeat = 1;
  SDL_Event up = OfType(SDL_KEYUP);
  up.key.keysym.scancode = SDL_SCANCODE_SPACE;
  Send(up);
  Send(repeat);
  Frame();
  EXPECT_FALSE(world.input().GetKey(Key::Space));
}

TEST_F(SdlEventsTest, TypedTextAndBackspaceReachTheFocusedFieldInTheirOrder) {
  auto* field = scene().CreateObject("Cheats")->AddComponent<InputField>();
  std::vector<std::string> submitted;
  field->onEndEdit.Add([&](const std::string& t) { submitted.push_back(t); });
  auto text = [](const char* typed) {
    SDL_Event e = OfType(SDL_TEXTINPUT);
    std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
    return e;
  };
  auto key = [](Uint32 type, SDL_Keycode sym, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e = OfType(type);
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
  };
  const SDL_Event backspace = key(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  Frame();

  // Nobody is taking text: it goes nowhere, and nothing asks for the system's text input.
  Send(text("lost"));
  Frame();
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(world.input().textEntryWanted());

  field->ActivateInputField();
  Frame();
  EXPECT_TRUE(world.input().textEntryWanted());
  Send(text("h\xc3\xa9llo"));  // "héllo"
  Send(backspace);
  Send(key(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 1));  // held: it repeats
  Send(key(SDL_KEYUP, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
  Send(text("p\t"));  // a control character is no text
  Frame();
  EXPECT_EQ(field->text(), "h\xc3\xa9lp");
  Send(backspace);
  Send(backspace);
  Send(backspace);  // the whole two-byte character
  Frame();
  EXPECT_EQ(field->text(), "h");

  // Text typed before Return in the same frame is part of what is submitted.
  Send(text("i"));
  Send(key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN));
  Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(submitted, std::vector<std::string>{"hi"});
  Send(key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN));
  Send(text("x"));
  Frame();
  EXPECT_EQ(field->text(), "hi");
  EXPECT_FALSE(world.input().textEntryWanted());
}

TEST_F(SdlEventsTest, TheMouseIsAFingerButSdlsCopiesOfTouchesAreNot) {
  SDL_Event press = OfType(SDL_MOUSEBUTTONDOWN);
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 100;
  press.button.y = 900;
  press.button.which = SDL_TOUCH_MOUSEID;
  Send(press);
  Frame();
  EXPECT_EQ(world.input().touchCount(), 0);
  press.button.which = 0;
  Send(press);
  Frame();
  ASSERT_EQ(world.input().touchCount(), 1);
  EXPECT_EQ(world.input().GetTouch(0).position, Vec2(100, 75));
}

TEST_F(SdlEventsTest, GamepadAxesAreScaledToOneAndPlugEventsGoToTheWindow) {
  EXPECT_EQ(Send(OfType(SDL_CONTROLLERDEVICEADDED)), SdlEventResult::GamepadAdded);
  EXPECT_EQ(Send(OfType(SDL_CONTROLLERDEVICEREMOVED)), SdlEventResult::GamepadRemoved);
  EXPECT_EQ(Send(OfType(SDL_QUIT)), SdlEventResult::Quit);
  EXPECT_EQ(Send(Window(SDL_WINDOWEVENT_SIZE_CHANGED)), SdlEventResult::Resized);
  SDL_Event axis = OfType(SDL_CONTROLLERAXISMOTION);
  axis.caxis.which = 3;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  axis.caxis.value = -32768;
  Send(axis);
  Frame();
  EXPECT_FLOAT_EQ(world.input().gamepadStick().x, -1.0f);
  axis.caxis.value = 32767;
  Send(axis);
  Frame();
  EXPECT_FLOAT_EQ(world.input().gamepadStick().x, 1.0f);
}

}  // namespace
}  // namespace meander::test
