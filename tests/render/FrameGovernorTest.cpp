// The frame governor fed made-up frame times (nothing is timed): which scales it picks for a
// steady load, a spike, a long heavy stretch and its end, a load that sits on the threshold, and
// at each end of its range; and what a frame a browser paces counts as.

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

// Host-paced frames: their own work while every interval is one period, the mean of the last
// few intervals while any of them missed a refresh.
TEST(FrameGovernorTest, PacedFramesCountTheirIntervalsOnlyAroundAMissedRefresh) {
  struct Frame {
    double intervalMs, workMs;
  };
  struct PacedCase {
    const char* name;
    std::vector<Frame> frames;
    double lastMs;  // what the last frame counts as
  };
  const double p = kPeriod * 1000.0, nan = std::nan("");
  const std::vector<PacedCase> cases = {
      {"on time: the frame's own work", {{p, 2.0}, {p, 1.2}}, 1.2},
      {"on time with the timer's jitter", {{p - 1.5, 1.0}, {p + 2.5, 1.2}}, 1.2},
      {"faster than the period (a 120 Hz display)", {{p / 2, 1.2}}, 1.2},
      {"a missed refresh: the mean interval", {{p, 1.0}, {2 * p, 1.0}}, 1.5 * p},
      {"the frames after a miss count it too", {{2 * p, 1.0}, {p, 1.0}, {p, 1.0}}, 4.0 * p / 3.0},
      {"until it leaves the last six",
       {{2 * p, 1.0}, {p, 1.0}, {p, 1.0}, {p, 1.0}, {p, 1.0}, {p, 1.0}, {p, 1.0}},
       1.0},
      {"work longer than the intervals stays the work", {{2 * p, 40.0}}, 40.0},
      {"a hidden page's gap counts four periods", {{5000.0, 1.0}}, 4.0 * p},
      {"no interval to go by", {{nan, 3.0}}, 3.0},
      {"an interval backwards", {{-5.0, 3.0}}, 3.0},
      {"work that makes no sense is none", {{p, -1.0}}, 0.0},
  };
  for (const PacedCase& c : cases) {
    SCOPED_TRACE(c.name);
    PacedFrames paced;
    double last = -1.0;
    for (const Frame& f : c.frames)
      last = paced.Work(f.intervalMs / 1000.0, f.workMs / 1000.0, kPeriod) * 1000.0;
    EXPECT_NEAR(last, c.lastMs, 1e-3);
  }
}

// A browser's frames: the page's own work is a millisecond whatever the scale; the picture is
// drawn by another process, in a time that grows with the pixels; the host calls the next frame
// at the first refresh once that process has started on the last picture (one in flight).
// Fed through PacedFrames the governor finds the scale whose pictures make every refresh,
// where the page's work alone would keep it at the top.
TEST(FrameGovernorTest, PacedFramesStepDownWhereTheirPicturesMissTheDisplay) {
  struct GpuCase {
    const char* name;
    std::function<double(int i, float scale)> pictureMs;
    float settles;
    double mostMissedShare;  // of the last two minutes' frames
  };
  const std::vector<GpuCase> cases = {
      {"pictures that fit stay at the top", [](int, float s) { return PixelBound(s, 4.0, 12.0); },
       1.0f, 0.0},
      {"a lone late picture changes nothing",
       [](int i, float s) { return i % 600 == 300 ? 40.0 : PixelBound(s, 4.0, 12.0); }, 1.0f, 0.01},
      {"pictures far over the period step down to the scale that fits",
       [](int, float s) { return PixelBound(s, 4.0, 36.0); }, 0.6f, 0.02},
      {"pictures a little over the period step down too",
       [](int, float s) { return PixelBound(s, 6.0, 19.0); }, 0.9f, 0.02},
      {"pictures the pixels cannot ease stay at the top", [](int, float) { return 25.0; }, 1.0f,
       1.0},
  };
  const double periodMs = kPeriod * 1000.0;
  for (const GpuCase& c : cases) {
    SCOPED_TRACE(c.name);
    FrameGovernor g(kPeriod);
    g.SetRange(1.0f, 0.5f);
    PacedFrames paced;
    const int frames = 60 * 180, judged = 60 * 120;
    long tick = 0;         // the refresh the current frame was called at
    double drawnTo = 0.0;  // ms: when the other process is done with the pictures so far
    int missed = 0;
    for (int i = 0; i < frames; ++i) {
      const double startsAt = std::max(static_cast<double>(tick) * periodMs, drawnTo);
      drawnTo = startsAt + c.pictureMs(i, g.scale());
      const long next =
          std::max(tick + 1, static_cast<long>(std::ceil(startsAt / periodMs - 1e-9)));
      const double intervalMs = static_cast<double>(next - tick) * periodMs;
      if (i >= frames - judged && next - tick > 1) ++missed;
      tick = next;
      g.AddFrame(paced.Work(intervalMs / 1000.0, 0.001, kPeriod));
    }
    EXPECT_FLOAT_EQ(g.scale(), c.settles);
    EXPECT_LE(static_cast<double>(missed) / judged, c.mostMissedShare);
  }
}

}  // namespace
}  // namespace meander::test
