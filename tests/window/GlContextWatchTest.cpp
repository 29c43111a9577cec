// What the window makes of a browser taking its GL context away: each loss and each restore is
// told once, in order, even when both come between two frames or the context is given back and
// taken again before anything drew with it; the wait for it is counted in frames and given up
// once; and while it is away the player's input is dropped, the window's own events not.

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/DeviceInput.h"
#include "platform/window/GlContextWatch.h"
#include "platform/window/SdlWindow.h"
#include "support/DriverLeaks.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

struct Op {
  enum Kind { Lose, Restore, Frame } kind;
  double seconds = 0.0;
  const char* told = "";  // for a frame: 'l' lost, 'r' restored, 'g' gave up, in that order
  bool lostAfter = false;
};

Op L() {
  return {Op::Lose};
}
Op R() {
  return {Op::Restore};
}
Op F(double seconds, const char* told, bool lostAfter) {
  return {Op::Frame, seconds, told, lostAfter};
}

std::string Told(const GlContextWatch::Changes& c) {
  return std::string(c.lost ? "l" : "") + (c.restored ? "r" : "") + (c.gaveUp ? "g" : "");
}

TEST(GlContextWatchTest, EachLossAndRestoreIsToldOnceAndTheWaitIsGivenUpOnce) {
  constexpr double kUp = GlContextWatch::kGiveUpSeconds;
  struct Case {
    const char* what;
    std::vector<Op> ops;
  };
  const Case cases[] = {
      {"lost, frames without it, given back",
       {F(0.1, "", false), L(), F(0.1, "l", true), F(0.1, "", true), R(), F(0.1, "r", false),
        F(0.1, "", false)}},
      {"both between two frames (a hidden page runs none)",
       {L(), R(), F(0.25, "lr", false), F(0.1, "", false)}},
      {"given back and taken again before a frame: the same loss",
       {L(), F(0.1, "l", true), R(), L(), F(0.1, "", true), R(), F(0.1, "r", false)}},
      {"lost, given back, lost again, all before a frame: one loss",
       {L(), R(), L(), F(0.1, "l", true), R(), F(0.1, "r", false)}},
      {"a restore without a loss is nothing", {R(), F(0.1, "", false)}},
      {"a second loss event while lost is nothing",
       {L(), F(0.1, "l", true), L(), F(0.1, "", true)}},
      {"given up once, after its seconds of frames",
       {L(), F(0.0, "l", true), F(kUp - 1.0, "", true), F(0.5, "", true), F(0.5, "g", true),
        F(1.0, "", true), F(60.0, "", true)}},
      {"the loss's own frame counts, and may give up at once",
       {L(), F(kUp + 1.0, "lg", true), R(), F(0.1, "r", false)}},
      {"a restore starts the count again",
       {L(), F(kUp - 0.5, "l", true), R(), F(0.1, "r", false), L(), F(kUp - 0.5, "l", true),
        F(0.25, "", true), F(0.25, "g", true)}},
      {"a later loss may give up again",
       {L(), F(kUp, "lg", true), R(), F(0.1, "r", false), L(), F(kUp, "lg", true)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlContextWatch watch;
    int frame = 0;
    for (const Op& op : c.ops) {
      switch (op.kind) {
        case Op::Lose:
          watch.Lose();
          EXPECT_TRUE(watch.lost()) << "lost from the event on, before any frame";
          break;
        case Op::Restore:
          watch.Restore();
          break;
        case Op::Frame:
          ++frame;
          EXPECT_EQ(Told(watch.Frame(op.seconds)), op.told) << "frame " << frame;
          EXPECT_EQ(watch.lost(), op.lostAfter) << "frame " << frame;
          break;
      }
    }
  }
}

class FocusListener : public Component {
 public:
  void OnApplicationFocus(bool hasFocus) override { heard.push_back(hasFocus); }
  std::vector<bool> heard;
};

// In a real window (SDL's offscreen driver): the player's input is dropped while the context is
// away, so a tap on a blank screen cannot press what the player does not see; a focus loss and
// the player closing the window still arrive.
TEST(GlContextWatchTest, WhileTheContextIsLostThePlayersInputIsDropped) {
  IgnoreGlDriverLeaks();
  ResetGlobals();
  World world;
  world.scenes().Register("Test", [](Scene&) {});
  world.LoadSceneNow("Test");
  auto* listener = world.scene()->CreateObject("Listener")->AddComponent<FocusListener>();
  SdlWindow window;
  WindowSettings settings;
  settings.vsync = false;
  std::string error;
  if (!window.Open(settings, error)) GTEST_SKIP() << "no window here: " << error;
  DeviceInput devices;
  auto push = [](Uint32 type, SDL_Scancode key) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
      e.key.keysym.scancode = key;
    } else {
      e.tfinger.fingerId = 7;
      e.tfinger.x = 0.5f;
      e.tfinger.y = 0.5f;
    }
    SDL_PushEvent(&e);
  };
  auto frame = [&] {
    const bool open = window.PollEvents(devices);
    window.contextWatch().Frame(1.0 / 60.0);
    devices.Apply(world);
    world.Step(1.0 / 60.0);
    return open;
  };
  frame();  // whatever opening the window queued
  listener->heard.clear();

  window.contextWatch().Lose();
  push(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  push(SDL_FINGERDOWN, SDL_SCANCODE_UNKNOWN);
  SDL_Event blur{};
  blur.type = SDL_WINDOWEVENT;
  blur.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&blur);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(world.input().GetKey(Key::Space));
  EXPECT_EQ(world.input().touchCount(), 0);
  EXPECT_EQ(listener->heard, std::vector<bool>{false}) << "the window's focus loss";
  push(SDL_KEYUP, SDL_SCANCODE_SPACE);
  push(SDL_FINGERUP, SDL_SCANCODE_UNKNOWN);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(world.input().GetKeyDown(Key::Space)) << "a blind tap of a key";
  EXPECT_EQ(world.input().touchCount(), 0) << "a blind tap of a finger";

  window.contextWatch().Restore();
  ASSERT_TRUE(frame());
  push(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(world.input().GetKey(Key::Space)) << "input after the restore";
  push(SDL_KEYUP, SDL_SCANCODE_SPACE);
  ASSERT_TRUE(frame());

  window.contextWatch().Lose();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(frame()) << "closing the window is not the player's input to a blank screen";
}

}  // namespace
}  // namespace meander::test
