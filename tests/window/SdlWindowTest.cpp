// The window's choices that need no display: which of SDL's video drivers count as showing the
// game, and whether SDL_VIDEODRIVER asked for one.

#include <gtest/gtest.h>

#include "platform/window/SdlWindow.h"

namespace meander::test {
namespace {

TEST(SdlWindowTest, ADriverThatShowsNothingIsTakenOnlyWhenAskedFor) {
  struct Case {
    const char* asked;  // SDL_VIDEODRIVER
    const char* driver;
    bool requested;
  };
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

}  // namespace
}  // namespace meander::test
