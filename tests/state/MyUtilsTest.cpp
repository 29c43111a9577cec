// The real-time wait counts the frames a wait of a menu's usual length takes: never a frame
// early, and not a frame late for a length a float cannot hold exactly (0.3, 0.1).

#include "platform/time/Time.h"
#include "state/MyUtils.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class Waiter : public Component {
 public:
  bool done = false;
  Routine Wait(float seconds) {
    co_await MyUtils::GetInstance()->WaitForRealSeconds(seconds);
    done = true;
  }
};

class MyUtilsTest : public WorldTest {};

TEST_F(MyUtilsTest, RealSecondsWaitsEndOnTheFirstFrameThatReachesThem) {
  struct Case {
    float seconds;
    double dt;
    int frames;
  };
  const Case cases[] = {{0.3f, 1.0 / 60.0, 18},   {0.1f, 1.0 / 60.0, 6},  {0.5f, 1.0 / 60.0, 30},
                        {10.0f, 1.0 / 60.0, 600}, {0.3f, 1.0 / 30.0, 9},  {0.1f, 1.0 / 144.0, 15},
                        {0.31f, 1.0 / 60.0, 19},  {1.6f, 1.0 / 50.0, 80}, {0.0f, 1.0 / 60.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at " << 1.0 / c.dt << " fps");
    Step(3, c.dt);
    auto* w = scene().CreateObject("Waiter")->AddComponent<Waiter>();
    w->StartCoroutine(w->Wait(c.seconds));
    int frames = 0;
    while (!w->done && frames < 2000) {
      Step(1, c.dt);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
  }
}

}  // namespace
}  // namespace meander::test
