// --screenshot in a window run on SDL's offscreen driver: the frame is written as a PNG, it
// repeats exactly, and it looks like the game: sky at the top, the road in the lower middle.
// Simple pixel statistics, no golden image, so the looks can change without touching this.
// Add a play scene to kScenes to check it the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/PngFile.h"
#include "support/DriverLeaks.h"
#include "support/RunMeander.h"

namespace meander::test {
namespace {

struct SceneShot {
  const char* name;
  const char* args;  // how to open it
  int frame;         // a frame with the road ahead and the sky above
};

// Test names carry the scene's name, not the bytes of the record.
void PrintTo(const SceneShot& shot, std::ostream* os) {
  *os << shot.name;
}

const SceneShot kScenes[] = {
    {"VehicleTest", "--scene VehicleTest", 120},
    // The autopilot drives level 1's first stage, past its tutorial and start sequence.
    {"Desert", "--level 1 --stage 1 --autopilot --ads nofill", 700},
};

struct Stats {
  double meanR = 0, meanG = 0, meanB = 0;
  double spread = 0;     // standard deviation of the brightness
  double roadShare = 0;  // pixels of a grey, mid-bright road
};

bool RoadLike(const std::uint8_t* p) {
  const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
  return hi - lo <= 45 && hi >= 60 && hi <= 215;
}

// Statistics over the region [x0, x1) x [y0, y1) in fractions of the picture, y from the top.
Stats Region(const RgbaImage& img, double x0, double x1, double y0, double y1) {
  Stats s;
  double sum = 0, sum2 = 0;
  long n = 0, road = 0;
  for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y) {
    for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); ++x) {
      const std::uint8_t* p = img.At(x, y);
      s.meanR += p[0];
      s.meanG += p[1];
      s.meanB += p[2];
      const double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
      sum += l;
      sum2 += l * l;
      road += RoadLike(p) ? 1 : 0;
      ++n;
    }
  }
  if (n == 0) return s;
  s.meanR /= n;
  s.meanG /= n;
  s.meanB /= n;
  s.spread = std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
  s.roadShare = static_cast<double>(road) / static_cast<double>(n);
  return s;
}

class ScreenshotTest : public testing::TestWithParam<SceneShot> {
 protected:
  /// Frame `frame` of the scene as a picture; skips the test where no window can be had.
  bool Shoot(const TempDir& dir, const std::string& file, int frame, RgbaImage& out) {
    IgnoreGlDriverLeaks();
    RunResult r =
        RunMeander(std::string(GetParam().args) + " --size 450x975 --screenshot " + dir.File(file) +
                       " --at-frame " + std::to_string(frame) + " --data-dir " + dir.File("data"),
                   dir);
    if (NoWindowHere(r)) {
      skipped = r.err;
      return false;
    }
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return PngFile::Read(dir.File(file), out);
  }
  std::string skipped;
};

TEST_P(ScreenshotTest, AFrameShowsSkyAboveAndTheRoadInTheLowerMiddle) {
  TempDir dir;
  RgbaImage img;
  if (!Shoot(dir, "shot.png", GetParam().frame, img)) {
    if (!skipped.empty()) GTEST_SKIP() << "no window here: " << skipped;
    FAIL() << "no screenshot written";
  }
  ASSERT_EQ(img.width, 450);
  ASSERT_EQ(img.height, 975);
  const Stats all = Region(img, 0, 1, 0, 1);
  EXPECT_GT(all.spread, 20.0) << "a blank frame";
  // Below the play screen's gauge and pause button.
  const Stats sky = Region(img, 0, 1, 0.1, 0.2);
  EXPECT_GT(sky.meanB, sky.meanR + 20) << "the top is not sky blue";
  EXPECT_GT(sky.meanB, 150);
  EXPECT_LT(sky.spread, 25.0) << "the sky is not a smooth gradient";
  const Stats road = Region(img, 0.35, 0.65, 0.7, 0.95);
  EXPECT_GT(road.roadShare, 0.6) << "the lower middle is not road";
  // Beside the road at the horizon's height there is something other than road and sky.
  const Stats side = Region(img, 0, 0.15, 0.4, 0.5);
  EXPECT_LT(side.roadShare, 0.5);
}

TEST_P(ScreenshotTest, TheSameFrameComesOutTheSameEveryTime) {
  TempDir dir;
  RgbaImage a, b;
  if (!Shoot(dir, "a.png", 45, a)) {
    if (!skipped.empty()) GTEST_SKIP() << "no window here: " << skipped;
    FAIL() << "no screenshot written";
  }
  ASSERT_TRUE(Shoot(dir, "b.png", 45, b));
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  EXPECT_TRUE(a.pixels == b.pixels);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScreenshotTest, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<SceneShot>& shot) {
                           return std::string(shot.param.name);
                         });

TEST(ScreenshotOptionsTest, AScreenshotNeedsAWindowRunAndAFrameFromOne) {
  TempDir dir;
  for (const char* args : {"--headless --screenshot x.png", "--at-frame 3",
                           "--screenshot x.png --at-frame 0", "--size 10x10", "--size 450"}) {
    SCOPED_TRACE(args);
    RunResult r = RunMeander(std::string(args) + " --data-dir " + dir.File("data"), dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(ScreenshotOptionsTest, ARunThatEndsBeforeTheFrameSaysSoAndFails) {
  IgnoreGlDriverLeaks();
  TempDir dir;
  RunResult r = RunMeander("--scene VehicleTest --frames 5 --screenshot " + dir.File("x.png") +
                               " --at-frame 50 --data-dir " + dir.File("data"),
                           dir);
  if (NoWindowHere(r)) {
    GTEST_SKIP() << "no window here: " << r.err;
  }
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("before frame 50"), std::string::npos) << r.err;
}

// The garage asks for a phone's resolution (1242 x 2688), taller than the offscreen driver's
// display: the window shrinks to fit, keeping the shape, and the very next frame is laid out
// for the new size (the settings button in the top-left corner, where it belongs).
TEST(WindowRunTest, TheGaragesResolutionFitsTheDisplayFromTheNextFrameOn) {
  IgnoreGlDriverLeaks();
  TempDir dir;
  for (int frame : {2, 3, 30}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const std::string file = dir.File("garage" + std::to_string(frame) + ".png");
    RunResult r = RunMeander("--scene Garage --screenshot " + file + " --at-frame " +
                                 std::to_string(frame) + " --data-dir " + dir.File("data"),
                             dir);
    if (NoWindowHere(r)) {
      GTEST_SKIP() << "no window here: " << r.err;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    RgbaImage img;
    ASSERT_TRUE(PngFile::Read(file, img));
    EXPECT_LT(img.height, 2688);
    EXPECT_NEAR(static_cast<double>(img.width) / img.height, 1242.0 / 2688.0, 0.01);
    const Stats gear = Region(img, 0.05, 0.11, 0.04, 0.07);
    // Teal: green well above red and not below blue (the blue arrow buttons are not it).
    EXPECT_GT(gear.meanG, gear.meanR + 40) << "no settings button in the top-left corner";
    EXPECT_GT(gear.meanG, gear.meanB - 15) << "no settings button in the top-left corner";
  }
}

// Sets or unsets environment variables for the runs of one test, then puts them back.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* before = std::getenv(name);
      saved_.push_back({name, before != nullptr, before ? before : ""});
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
  }
  ~ScopedEnv() {
    for (const Saved& s : saved_) {
      if (s.was) {
        setenv(s.name, s.value.c_str(), 1);
      } else {
        unsetenv(s.name);
      }
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  struct Saved {
    const char* name;
    bool was;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST(WindowRunTest, WithoutAWindowTheRunSaysSoInOneLineAndExitsWithOne) {
  TempDir dir;
  struct Case {
    const char* what;
    const char* driver;  // SDL_VIDEODRIVER, or unset
  };
  const Case cases[] = {
      {"a driver that does not exist", "nonexistent"},
      // No display and no driver asked for: SDL would settle for drawing nowhere.
      {"no display", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The runtime directory is set so the Wayland client library stays quiet when it finds
    // no compositor there.
    ScopedEnv env{{"SDL_VIDEODRIVER", c.driver},
                  {"DISPLAY", nullptr},
                  {"WAYLAND_DISPLAY", nullptr},
                  {"XDG_RUNTIME_DIR", dir.path().c_str()}};
    RunResult r = RunMeander("--scene VehicleTest --frames 5 --data-dir " + dir.File("data"), dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("meander: cannot"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace meander::test
