// Taps with the mouse on a window of any shape and pixel density reach the element under the
// pointer: the window's points go through the letterbox to the game's screen pixels, the canvas
// scales its layout to that screen, and the bars take no taps. The letterbox draws every portrait
// shape from 3:4 to 9:22 whole, and hands the window's safe area on to the game's screen.

#include <string>
#include <vector>

#include "platform/input/DeviceInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class UiHitScalingTest : public WorldTest {
 protected:
  UiHitScalingTest() {
    canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
    // Three buttons of the reference layout (1080 x 2340 units): top-left, centre, bottom-right.
    Add("btnTopLeft", {0, 1}, {0, 1}, {40, -40});
    Add("btnCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    Add("btnBottomRight", {1, 0}, {1, 0}, {-40, 40});
  }
  void Add(const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 at) {
    ElementSpec spec;
    spec.anchor = anchor;
    spec.pivot = pivot;
    spec.anchoredPosition = at;
    spec.size = {200, 200};
    Button* b = UiBuilder::CreateButton(scene(), name, &canvas->gameObject(), spec);
    b->onClick.Add([this, name] { clicks.push_back(name); });
    buttons.push_back(b);
  }
  /// Where a screen pixel of the game lies in the window, in window units.
  static Vec2 ScreenToWindow(const Letterbox& box, Vec2 p) {
    const Vec2 px(p.x + static_cast<float>(box.x()),
                  static_cast<float>(box.drawableHeight()) - p.y - static_cast<float>(box.y()));
    return px / box.pixelRatio();
  }
  void Click(Vec2 windowPoint) {
    devices.MouseButton(true, windowPoint);
    devices.Apply(world);
    Step();
    devices.MouseButton(false, windowPoint);
    devices.Apply(world);
    Step();
  }

  Canvas* canvas;
  std::vector<Button*> buttons;
  std::vector<std::string> clicks;
  DeviceInput devices;
};

TEST_F(UiHitScalingTest, AClickAtAnElementsWindowPointTapsThatElement) {
  struct Case {
    const char* what;
    int windowW, windowH, drawableW, drawableH;
  };
  const Case cases[] = {
      {"the layout's own shape", 450, 975, 450, 975},
      {"a 9:16 phone", 360, 640, 360, 640},
      {"a tablet", 768, 1024, 768, 1024},
      {"wide: bars left and right", 1200, 975, 1200, 975},
      {"tall: bars above and below", 450, 1400, 450, 1400},
      {"high-DPI, twice the pixels", 450, 975, 900, 1950},
      {"high-DPI and wide", 1000, 700, 2000, 1400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Letterbox box(c.windowW, c.windowH, c.drawableW, c.drawableH);
    devices.SetLetterbox(box);
    world.screen().SetSize(box.width(), box.height());
    Step();  // the canvas follows the screen
    for (Button* b : buttons) {
      SCOPED_TRACE(b->gameObject().name());
      clicks.clear();
      const Vec2 centre = b->GetComponent<RectTransform>()->screenCenter();
      const Vec2 at = ScreenToWindow(box, centre);
      // The corner buttons sit in the corners of the game's screen, not of the window.
      EXPECT_TRUE(box.OnScreen(box.WindowToScreen(at)));
      Click(at);
      EXPECT_EQ(clicks, std::vector<std::string>{b->gameObject().name()});
    }
    if (box.hasBars()) {
      // Just outside the game's screen, level with the top-left button: a bar, no tap.
      clicks.clear();
      const Vec2 corner = buttons[0]->GetComponent<RectTransform>()->screenCenter();
      const Vec2 outside =
          box.x() > 0 ? Vec2(-5.0f, corner.y) : Vec2(corner.x, box.height() + 5.0f);
      Click(ScreenToWindow(box, outside));
      EXPECT_TRUE(clicks.empty());
    }
  }
}

TEST(LetterboxTest, EveryPortraitShapeFromThreeByFourToNineByTwentyTwoIsDrawnWhole) {
  struct Case {
    const char* what;
    int w, h;
    int width, height, x, y;  // the game's screen in the window
  };
  const Case cases[] = {
      {"the reference screen", 450, 975, 450, 975, 0, 0},
      {"a 9:16 phone's tab", 360, 640, 360, 640, 0, 0},
      {"a tall phone", 412, 915, 412, 915, 0, 0},
      {"a tablet, 3:4", 768, 1024, 768, 1024, 0, 0},
      {"9:22 exactly", 450, 1100, 450, 1100, 0, 0},
      {"a hair wider than 3:4 (rounding)", 604, 800, 604, 800, 0, 0},
      {"wider than 3:4: bars left and right", 1200, 975, 731, 975, 234, 0},
      {"a square window", 800, 800, 600, 800, 100, 0},
      {"taller than 9:22: bars above and below", 450, 1400, 450, 1100, 0, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Letterbox box(c.w, c.h, c.w, c.h);
    EXPECT_EQ(box.width(), c.width);
    EXPECT_EQ(box.height(), c.height);
    EXPECT_EQ(box.x(), c.x);
    EXPECT_EQ(box.y(), c.y);
    EXPECT_EQ(box.hasBars(), c.width != c.w || c.height != c.h);
  }
  const Letterbox dense(450, 975, 900, 1950);
  EXPECT_FALSE(dense.hasBars());
  EXPECT_EQ(dense.pixelRatio(), Vec2(2.0f));
  EXPECT_EQ(dense.WindowToScreen(Vec2(0, 0)), Vec2(0, 1950));  // top-left of the window
}

TEST(LetterboxTest, TheWindowsSafeAreaReachesTheGamesScreenInItsPixelsLessWhatABarKeepsAway) {
  struct Case {
    const char* what;
    int w, h, dw, dh;
    ScreenInsets window;  // window units
    ScreenInsets screen;  // the game's screen pixels
  };
  const Case cases[] = {
      {"a notched phone at 3x", 390, 844, 1170, 2532, {47, 0, 34, 0}, {141, 0, 102, 0}},
      {"no notch", 360, 640, 360, 640, {}, {}},
      {"bars above and below take the insets", 450, 1400, 450, 1400, {47, 0, 34, 0}, {}},
      {"a bar narrower than the inset", 450, 1200, 450, 1200, {147, 0, 34, 0}, {97, 0, 0, 0}},
      {"a side notch beside a bar", 1200, 975, 1200, 975, {0, 300, 21, 200}, {0, 65, 21, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenInsets got = Letterbox(c.w, c.h, c.dw, c.dh).ScreenInsetsFor(c.window);
    EXPECT_FLOAT_EQ(got.top, c.screen.top);
    EXPECT_FLOAT_EQ(got.right, c.screen.right);
    EXPECT_FLOAT_EQ(got.bottom, c.screen.bottom);
    EXPECT_FLOAT_EQ(got.left, c.screen.left);
  }
}

}  // namespace
}  // namespace meander::test
