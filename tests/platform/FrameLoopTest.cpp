// The frame loop's clock: fixed steps follow scaled time, frame time is capped, real seconds
// ignore the time scale.

#include "platform/time/Time.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Measures the fixed clock by counting: a StepCounter sits in the scene, Step advances the frames,
// and the tests compare its count with the time that passed. The time scale must be set before the
// frames it is meant to affect. The counter is owned by the scene; the fixture keeps a plain
// pointer to it.
class StepCounter : public Component {
 public:
  int fixedSteps = 0;
  void FixedUpdate() override { ++fixedSteps; }
};

class FrameLoopTest : public WorldTest {
 protected:
  FrameLoopTest() {
    counter = scene().CreateObject("Counter")->AddComponent<StepCounter>();
    Step();  // starts the counter
    counter->fixedSteps = 0;
  }
  StepCounter* counter;
};

TEST_F(FrameLoopTest, FixedStepsPerRealSecondFollowTheTimeScale) {
  struct Case {
    float scale;
    int stepsPerRealSecond;
  };
  for (Case c : {Case{1.0f, 50}, Case{2.0f, 100}, Case{0.5f, 25}, Case{0.0f, 0}}) {
    SCOPED_TRACE(c.scale);
    Time::SetTimeScale(c.scale);
    counter->fixedSteps = 0;
    Step(60);
    // Sixty default frames are one real second, and a fixed step is 0.02 s, so scale 0.5 gives 0.5
    // / 0.02 = 25. One step of slack allows for time carried over between frames.
    EXPECT_NEAR(counter->fixedSteps, c.stepsPerRealSecond, 1);
  }
}

TEST_F(FrameLoopTest, ThreeFramesOfAThirtiethAtScaleOneMakeExactlyFiveSteps) {
  // 3 / 30 = 0.1 s, and 0.1 / 0.02 = 5.
  Step(3, 1.0 / 30.0);
  EXPECT_EQ(counter->fixedSteps, 5);
}

TEST_F(FrameLoopTest, ALongFrameIsCappedAtAThirdOfASecond) {
  Time::SetTimeScale(2.0f);
  Step(1, 5.0);
  // The cap applies after scaling: 5 s at scale 2 would be 10 s and becomes a third of a second,
  // not twice that. A third divided by 0.02 is 16.7, hence 16 or 17 steps below.
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaxFrameTime);
  EXPECT_LE(world.fixedStepsLastFrame(), 17);
  EXPECT_GE(world.fixedStepsLastFrame(), 16);
  // Real seconds are not capped.
  EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0 + kDt, 1e-9);
}

TEST_F(FrameLoopTest, FrameTimeIsZeroAtTimeScaleZeroWhileRealTimeRuns) {
  Time::SetTimeScale(0.0f);
  double game = Time::time();
  double real = Time::realtimeSinceStartup();
  Step(30);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  // Compared exactly, since a stopped clock must add nothing at all.
  EXPECT_EQ(Time::time(), game);
  EXPECT_NEAR(Time::realtimeSinceStartup() - real, 0.5, 1e-9);
  EXPECT_EQ(counter->fixedSteps, 0);
}

TEST_F(FrameLoopTest, NegativeTimeScaleCountsAsZero) {
  Time::SetTimeScale(-3.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace meander::test
