// The window's choices that need no display: which of SDL's video drivers count as showing the
// game, whether SDL_VIDEODRIVER asked for one, and how a requested size fits the display.

#include <gtest/gtest.h>

#include "platform/window/SdlWindow.h"

namespace meander::test {
namespace {

// Runs tables of cases through static functions of SdlWindow, so no window has to be made. The
// first test covers the matching of a driver's name against the asked list and which drivers show
// anything; the second covers the shrinking of a size to the room there is.
TEST(SdlWindowTest, ADriverThatShowsNothingIsTakenOnlyWhenAskedFor) {
  struct Case {
    const char* asked;  // SDL_VIDEODRIVER
    const char* driver;
    bool requested;
  };
  // The list is split at commas and each name is compared whole, whatever its case: "off" and
  // "offscreen2" do not ask for "offscreen", and the empty items around "dummy" do no harm.
  const Case cases[] = {
      {"", "offscreen", false},
      {"offscreen", "offscreen", true},
      {"OFFSCREEN", "offscreen", true},
      {"x11,offscreen", "offscreen", true},
      {"offscreen,x11", "offscreen", true},
      {"x11,wayland", "offscreen", false},
      {"offscreen2", "offscreen", false},
      {"off", "offscreen", false},
      {",dummy,", "dummy", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.asked) + " / " + c.driver);
    EXPECT_EQ(SdlWindow::Requested(c.asked, c.driver), c.requested);
  }
  EXPECT_FALSE(SdlWindow::ShowsOnADisplay("offscreen"));
  EXPECT_FALSE(SdlWindow::ShowsOnADisplay("dummy"));
  EXPECT_TRUE(SdlWindow::ShowsOnADisplay("x11"));
  EXPECT_TRUE(SdlWindow::ShowsOnADisplay("wayland"));
}

TEST(SdlWindowTest, ASizeLargerThanTheDisplayShrinksKeepingItsShape) {
  struct Case {
    const char* what;
    WindowSize requested, room, fitted;
  };
  // The tighter side sets the factor and the other side is rounded down: 1242 * 1040 / 2688 is
  // 480.5, which gives 480. A room of 0 x 0 leaves the size alone.
  const Case cases[] = {
      {"a phone's resolution on a shorter display", {1242, 2688}, {1080, 2340}, {1080, 2337}},
      {"too tall only", {1242, 2688}, {1920, 1040}, {480, 1040}},
      {"too wide only", {2000, 500}, {1000, 1000}, {1000, 250}},
      {"it fits: as asked, never larger", {450, 975}, {1080, 2340}, {450, 975}},
      {"exactly the room", {1080, 2340}, {1080, 2340}, {1080, 2340}},
      {"a sliver is at least a pixel", {10000, 1}, {100, 100}, {100, 1}},
      {"the display did not say", {1242, 2688}, {0, 0}, {1242, 2688}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowSize got = SdlWindow::FitWithin(c.requested, c.room);
    EXPECT_EQ(got.width, c.fitted.width);
    EXPECT_EQ(got.height, c.fitted.height);
  }
}

}  // namespace
}  // namespace meander::test
