// The frame governor fed made-up frame times (nothing is timed): which scales it picks for a
// steady load, a spike, a long heavy stretch and its end, a load that sits on the threshold, and
// at each end of its range.

#include "platform/render/FrameGovernor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace meander::test {
namespace {

constexpr double kPeriod = 1.0 / 60.0;

// A frame's work in ms as a software renderer spends it at a phone's size: a fixed part and a
// part that grows with the pixels (the scale squared). `load` multiplies the lot.
double PixelBound(float scale, double fixedMs, double fullMs, double load = 1.0) {
  return load * (fixedMs + (fullMs - fixedMs) * static_cast<double>(scale * scale));
}

struct Case {
  std::string name;
  float top, bottom;
  int frames;
  // The work of frame `i` (from 0) in ms, drawn at `scale`.
  std::function<double(int i, float scale)> workMs;
  float finalScale;
  int mostChanges;          // no more changes of scale than this over the run
  float lowestSeen = 0.0f;  // the scale never went below this
};

TEST(FrameGovernorTest, PicksScalesThatHoldTheRateWithoutPumping) {
  const std::vector<Case> cases = {
      {"steady fast frames stay at the top", 1.0f, 0.6f, 1200,
       [](int, float s) { return PixelBound(s, 2.0, 6.0); }, 1.0f, 0, 1.0f},
      {"steady slow frames step down to a scale that fits, and stay", 1.0f, 0.6f, 1200,
       [](int, float s) { return PixelBound(s, 5.0, 21.0); }, 0.7f, 3, 0.7f},
      {"a short spike changes nothing", 1.0f, 0.6f, 600,
       [](int i, float s) { return (i >= 300 && i < 304) ? 40.0 : PixelBound(s, 3.0, 11.0); }, 1.0f,
       0, 1.0f},
      {"a long heavy stretch steps down, its end steps back up to the top", 1.0f, 0.6f, 2400,
       [](int i, float s) { return PixelBound(s, 4.0, 12.0, i >= 120 && i < 720 ? 2.0 : 1.0); },
       1.0f, 8, 0.6f},
      // The prediction from 0.8 says 0.9 fits, but 0.9 runs long (the load jumps with the
      // pixels): it may try again, each time after a longer wait (2 s, 10 s, 40 s, 120 s), but
      // must not pump: in three minutes two steps down and four tries.
      {"a load on the threshold does not pump", 1.0f, 0.6f, 60 * 180,
       [](int, float s) { return s > 0.95f   ? 18.0
                                 : s > 0.85f ? 15.0
                                             : 9.0; }, 0.8f, 10, 0.8f},
      {"frames around the long mark alternately do not step down", 1.0f, 0.6f, 1200,
       [](int i, float) { return i % 2 ? 15.0 : 12.0; }, 1.0f, 0, 1.0f},
      {"a load the pixels cannot ease stops at the bottom of the range", 1.0f, 0.6f, 1200,
       [](int, float s) { return PixelBound(s, 30.0, 80.0); }, 0.6f, 4, 0.6f},
      {"Low's range: never under its bottom", 0.6f, 0.5f, 1200,
       [](int, float s) { return PixelBound(s, 30.0, 80.0); }, 0.5f, 1, 0.5f},
      // Bound by the game's own work, or the upscale costs what the smaller scene saves: a
      // softer picture buys nothing, so each try is taken back and the next waits longer (10 s,
      // 40 s): in a minute three tries at most.
      {"a step down that does not pay is taken back", 1.0f, 0.6f, 60 * 60,
       [](int, float) { return 25.0; }, 1.0f, 6, 0.9f},
      {"nor one where the smaller scale costs more", 1.0f, 0.6f, 60 * 60,
       [](int, float s) { return s < 0.95f ? 30.0 : 20.0; }, 1.0f, 6, 0.9f},
      {"Medium's range: never over its top however fast", 0.8f, 0.5f, 1200,
       [](int, float) { return 1.0; }, 0.8f, 0, 0.8f},
      {"a range of one scale never moves", 0.6f, 0.6f, 600,
       [](int, float s) { return PixelBound(s, 30.0, 80.0); }, 0.6f, 0, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameGovernor g(kPeriod);
    g.SetRange(c.top, c.bottom);
    ASSERT_FLOAT_EQ(g.scale(), c.top);
    float lowest = g.scale();
    for (int i = 0; i < c.frames; ++i) {
      const float s = g.scale();
      ASSERT_LE(s, c.top + 1e-6f) << "frame " << i;
      ASSERT_GE(s, c.bottom - 1e-6f) << "frame " << i;
      lowest = std::min(lowest, s);
      g.AddFrame(c.workMs(i, s) / 1000.0);
    }
    EXPECT_FLOAT_EQ(g.scale(), c.finalScale);
    EXPECT_LE(g.changes(), c.mostChanges);
    EXPECT_GE(lowest, c.lowestSeen - 1e-6f);
  }
}

TEST(FrameGovernorTest, StepsOneAtATimeAndHoldsAfterEachChange) {
  FrameGovernor g(kPeriod);
  g.SetRange(1.0f, 0.5f);
  int lastChange = 0, changes = 0;
  float before = g.scale();
  for (int i = 1; i <= 600; ++i) {
    g.AddFrame(PixelBound(g.scale(), 30.0, 80.0) / 1000.0);
    if (g.scale() != before) {
      EXPECT_NEAR(before - g.scale(), 0.1f, 1e-5f) << "one step at a time";
      if (changes > 0) {
        EXPECT_GE(i - lastChange, 10) << "a hold after each change";
      }
      lastChange = i;
      ++changes;
      before = g.scale();
    }
  }
  EXPECT_EQ(changes, 5);
  EXPECT_FLOAT_EQ(g.scale(), 0.5f);
}

TEST(FrameGovernorTest, ANewRangeStartsAtItsTopAndTheSameRangeKeepsTheScale) {
  FrameGovernor g(kPeriod);
  g.SetRange(1.0f, 0.6f);
  for (int i = 0; i < 300; ++i)
    g.AddFrame(PixelBound(g.scale(), 30.0, 80.0) / 1000.0);
  ASSERT_FLOAT_EQ(g.scale(), 0.6f);
  g.SetRange(1.0f, 0.6f);  // set every frame: nothing happens
  EXPECT_FLOAT_EQ(g.scale(), 0.6f);
  g.SetRange(0.8f, 0.5f);  // another quality level
  EXPECT_FLOAT_EQ(g.scale(), 0.8f);
  EXPECT_EQ(g.changes(), 0);
  // Off-step and inverted ranges snap to the steps, top over bottom.
  g.SetRange(0.62f, 0.9f);
  EXPECT_FLOAT_EQ(g.top(), 0.6f);
  EXPECT_FLOAT_EQ(g.bottom(), 0.6f);
}

// The budget is the display's period: frames of 10 ms at full scale fit 60 Hz but not 120 Hz,
// and a period the driver made up is taken as 60 Hz's.
TEST(FrameGovernorTest, TheBudgetIsTheDisplaysPeriod) {
  struct PeriodCase {
    double period;
    float expected;
  };
  for (const PeriodCase& c : {PeriodCase{1.0 / 60.0, 1.0f}, PeriodCase{1.0 / 120.0, 0.7f},
                              PeriodCase{0.0, 1.0f}, PeriodCase{-1.0, 1.0f}}) {
    SCOPED_TRACE(c.period);
    FrameGovernor g(c.period);
    g.SetRange(1.0f, 0.6f);
    for (int i = 0; i < 1200; ++i)
      g.AddFrame(PixelBound(g.scale(), 4.0, 10.0) / 1000.0);
    EXPECT_FLOAT_EQ(g.scale(), c.expected);
  }
}

}  // namespace
}  // namespace meander::test
