// The screen's safe area and layout scale: what a host reports is kept inside the screen, and the
// smallest layout (450 x 800) is fitted into what is left.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/system/Screen.h"

namespace meander::test {
namespace {

TEST(ScreenTest, TheSafeAreaStaysOnTheScreenWhateverTheHostReports) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    ScreenInsets reported;
    ScreenRect safe;  // on a 390 x 844 screen
  };
  const Case cases[] = {
      {"a notch and a home indicator", {47, 0, 34, 0}, {0, 34, 390, 763}},
      {"negative and not a number count as none", {-5, nan, 34, -1}, {0, 34, 390, 810}},
      {"more than the screen leaves a pixel, shared", {844, 0, 844, 0}, {0, 421.5f, 390, 1}},
      {"infinite", {inf, 0, 0, inf}, {389, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    s.SetSize(390, 844);
    s.SetSafeAreaInsets(c.reported);
    const ScreenRect r = s.safeArea();
    EXPECT_FLOAT_EQ(r.x, c.safe.x);
    EXPECT_FLOAT_EQ(r.y, c.safe.y);
    EXPECT_FLOAT_EQ(r.width, c.safe.width);
    EXPECT_FLOAT_EQ(r.height, c.safe.height);
  }
}

TEST(ScreenTest, TheLayoutScaleFitsTheSmallestLayoutIntoTheSafeArea) {
  struct Case {
    int width, height;
    ScreenInsets insets;
    float scale;
  };
  const Case cases[] = {
      {450, 975, {}, 1.0f},
      {360, 640, {}, 0.8f},
      {768, 1024, {}, 1.28f},
      {390, 844, {47, 0, 34, 0}, 390.0f / 450},
      {360, 640, {47, 0, 34, 0}, 559.0f / 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Screen s;
    s.SetSize(c.width, c.height);
    s.SetSafeAreaInsets(c.insets);
    EXPECT_FLOAT_EQ(s.layoutScale(), c.scale);
    // A 360 dp phone's density: 1.25 layout units to a dp.
    EXPECT_FLOAT_EQ(s.layoutDpi(), 160.0f * c.scale * 1.25f);
  }
}

}  // namespace
}  // namespace meander::test
