// Window runs of other shapes than the reference (SDL's offscreen driver, --screenshot): a 9:16
// phone's tab (wider than the reference), a notched phone (taller) and a tablet (the widest)
// each get a picture of the window's whole size, and the title and a stage are drawn to every
// edge: no row or column along the border shows the dark the window is cleared to (the bars'
// colour), the notch's rows included.
// Pixel statistics, no golden image.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/render/PngFile.h"
#include "platform/render/Renderer.h"
#include "support/DriverLeaks.h"
#include "support/RunMeander.h"

namespace meander::test {
namespace {

struct Shot {
  const char* scene;
  const char* args;
  int frame;
};

const Shot kShots[] = {
    {"title", "--scene Top", 90},
    // The autopilot drives level 1's second stage, past its start sequence.
    {"stage", "--level 1 --stage 2 --autopilot --ads nofill", 700},
};

struct Shape {
  const char* what;
  int width, height;
  const char* safeArea;  // --safe-area, or empty
};

const Shape kShapes[] = {{"a 9:16 tab", 360, 640, ""},
                         {"a notched phone", 390, 844, "47,0,34,0"},
                         {"a tablet", 768, 1024, ""}};

bool BarColoured(const std::uint8_t* p) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(p[c] - static_cast<int>(std::lround(Renderer::kBarColor[c] * 255.0f))) > 6) {
      return false;
    }
  }
  return true;
}

// The share of bar-coloured pixels in a row (y from the top) or a column.
double RowShare(const RgbaImage& img, int y) {
  int n = 0;
  for (int x = 0; x < img.width; ++x)
    n += BarColoured(img.At(x, y)) ? 1 : 0;
  return static_cast<double>(n) / img.width;
}
double ColumnShare(const RgbaImage& img, int x) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    n += BarColoured(img.At(x, y)) ? 1 : 0;
  return static_cast<double>(n) / img.height;
}

TEST(ShapesScreenshotTest, TheTitleAndAStageAreDrawnToEveryEdgeOfEveryShape) {
  IgnoreGlDriverLeaks();
  TempDir dir;
  for (const Shape& shape : kShapes) {
    for (const Shot& shot : kShots) {
      SCOPED_TRACE(std::string(shot.scene) + " on " + shape.what);
      const std::string file = dir.File(std::string(shot.scene) + ".png");
      std::string args = std::string(shot.args) + " --size " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height) + " --screenshot " + file + " --at-frame " +
                         std::to_string(shot.frame) + " --data-dir " + dir.File("data");
      if (*shape.safeArea) args += std::string(" --safe-area ") + shape.safeArea;
      const RunResult r = RunMeander(args, dir);
      if (NoWindowHere(r)) GTEST_SKIP() << "no window here: " << r.err;
      ASSERT_EQ(r.exitCode, 0) << r.err;
      RgbaImage img;
      ASSERT_TRUE(PngFile::Read(file, img));
      // The game's screen is the whole window: no bars beside or above it.
      ASSERT_EQ(img.width, shape.width);
      ASSERT_EQ(img.height, shape.height);
      // A few pixels in from each edge, and the rows under a notch: drawn, not the dark.
      for (int i : {0, 3}) {
        EXPECT_LT(RowShare(img, i), 0.05) << "top row " << i;
        EXPECT_LT(RowShare(img, img.height - 1 - i), 0.05) << "bottom row " << i;
        EXPECT_LT(ColumnShare(img, i), 0.05) << "left column " << i;
        EXPECT_LT(ColumnShare(img, img.width - 1 - i), 0.05) << "right column " << i;
      }
      for (int y = 0; y < 47; y += 8)
        EXPECT_LT(RowShare(img, y), 0.05) << "row " << y;
    }
  }
}

}  // namespace
}  // namespace meander::test
