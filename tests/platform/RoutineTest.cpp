// Step routines: when each kind of wait resumes, nesting, and the end of a routine with its
// component.

#include <string>
#include <vector>

#include "platform/time/Time.h"
#include "state/MyUtils.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Routines on a Runner write a short tag and the current frame count into marks, and Update adds
// its own "U" entry, so one list shows both the frame in which a routine resumed and its order
// against updates. The fixture puts a single Runner on an object in the test scene. The tests
// start routines through StartCoroutine, advance frames with Step and then compare marks or the
// counts of what is still pending.
class Runner : public Component {
 public:
  std::vector<std::string> marks;
  void Update() override { marks.push_back("U" + std::to_string(Time::frameCount())); }

  Routine NextFrames(int n) {
    // The mark is written before each wait, so n waits give n "N" marks, and "done" follows n
    // frames after the first: N1, N2, done3 for n = 2.
    for (int i = 0; i < n; ++i) {
      marks.push_back("N" + std::to_string(Time::frameCount()));
      co_await NextFrame{};
    }
    marks.push_back("done" + std::to_string(Time::frameCount()));
  }
  Routine EndOfFrames() {
    marks.push_back("before" + std::to_string(Time::frameCount()));
    co_await EndOfFrame{};
    marks.push_back("E" + std::to_string(Time::frameCount()));
    // A second wait begun during the end of a frame must not finish in that same phase: the marks
    // are E2 and then E3.
    co_await EndOfFrame{};
    marks.push_back("E" + std::to_string(Time::frameCount()));
  }
  Routine GameSeconds(float s) {
    co_await WaitSeconds{s};
    marks.push_back("W" + std::to_string(Time::frameCount()));
  }
  Routine RealSeconds(float s) {
    co_await MyUtils::GetInstance()->WaitForRealSeconds(s);
    marks.push_back("R" + std::to_string(Time::frameCount()));
  }
  Routine Inner() {
    marks.push_back("inner");
    co_await NextFrame{};
    marks.push_back("inner-end" + std::to_string(Time::frameCount()));
  }
  Routine Outer() {
    marks.push_back("outer");
    co_await Inner();
    marks.push_back("outer-end" + std::to_string(Time::frameCount()));
  }
};

class RoutineTest : public WorldTest {
 protected:
  RoutineTest() {
    obj = scene().CreateObject("R");
    r = obj->AddComponent<Runner>();
  }
  // Both pointers dangle once the object is destroyed and a frame has ended.
  GameObject* obj;
  Runner* r;
};

TEST_F(RoutineTest, StartRunsToTheFirstSuspensionAndNextFrameResumesAfterUpdates) {
  Step();  // frame 1: Start and Update ran
  r->marks.clear();
  r->StartCoroutine(r->NextFrames(2));
  EXPECT_EQ(r->marks, (std::vector<std::string>{"N1"}));
  Step(3);
  // "U2" stands before "N2" because a NextFrame wait resumes after the updates of its frame.
  EXPECT_EQ(r->marks, (std::vector<std::string>{"N1", "U2", "N2", "U3", "done3", "U4"}));
  EXPECT_EQ(r->runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameAndThenEachFrame) {
  Step();
  r->marks.clear();
  r->StartCoroutine(r->EndOfFrames());
  Step(2);
  // Started between frames, the first end of frame is that of frame 2.
  EXPECT_EQ(r->marks, (std::vector<std::string>{"before1", "U2", "E2", "U3", "E3"}));
}

TEST_F(RoutineTest, GameSecondsFollowTheTimeScaleAndFreezeAtZero) {
  struct Case {
    float scale;
    int framesToEnd;  // frames of 1/60 s until a 1-second wait ends; -1 never within 200
  };
  // At scale 2 each 1/60 s frame counts as 1/30 s of game time, so a 1-second wait takes 30
  // frames.
  for (Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.0f, -1}}) {
    SCOPED_TRACE(c.scale);
    r->marks.clear();
    Time::SetTimeScale(c.scale);
    long start = static_cast<long>(Time::frameCount());
    r->StartCoroutine(r->GameSeconds(1.0f));
    int ended = -1;
    for (int i = 1; i <= 200 && ended < 0; ++i) {
      Step();
      for (auto& m : r->marks) {
        if (m[0] == 'W') ended = i;
      }
    }
    if (c.framesToEnd < 0) {
      EXPECT_EQ(ended, -1);
      // The frozen wait is still suspended after 200 frames, so it is ended by hand.
      r->StopAllCoroutines();
    } else {
      EXPECT_NEAR(ended, c.framesToEnd, 1) << "started at frame " << start;
    }
  }
}

TEST_F(RoutineTest, RealSecondsIgnoreTheTimeScale) {
  for (float scale : {0.0f, 1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    Time::SetTimeScale(scale);
    r->marks.clear();
    auto start = Time::frameCount();
    r->StartCoroutine(r->RealSeconds(1.0f));
    // 59 frames of 1/60 s fall just short of a second; the next one completes it at any scale.
    Step(59);
    EXPECT_TRUE(r->marks.empty() || r->marks.back()[0] != 'R');
    Step(1);
    ASSERT_FALSE(r->marks.empty());
    EXPECT_EQ(r->marks.back(), "R" + std::to_string(start + 60));
    r->marks.clear();
  }
}

TEST_F(RoutineTest, ZeroRealSecondsEndWithoutSuspending) {
  r->StartCoroutine(r->RealSeconds(0.0f));
  // No frame has run yet, hence the count 0.
  EXPECT_EQ(r->marks, (std::vector<std::string>{"R0"}));
  r->marks.clear();
  r->StartCoroutine(r->RealSeconds(-1.0f));
  EXPECT_EQ(r->marks, (std::vector<std::string>{"R0"}));
  EXPECT_EQ(r->runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineReturnsToItsCallerInTheSameFrame) {
  Step();
  r->marks.clear();
  r->StartCoroutine(r->Outer());
  EXPECT_EQ(r->marks, (std::vector<std::string>{"outer", "inner"}));
  Step();
  EXPECT_EQ(r->marks,
            (std::vector<std::string>{"outer", "inner", "U2", "inner-end2", "outer-end2"}));
}

TEST_F(RoutineTest, RoutinesNeverResumeOnceTheirObjectIsDestroyed) {
  Step();
  r->StartCoroutine(r->NextFrames(5));
  r->StartCoroutine(r->Outer());
  auto before = r->marks;
  scene().Destroy(obj);
  Step(3);  // the runner is freed at the end of the first of these frames
  EXPECT_EQ(scene().objectCount(), 0u);
  // Both routines were waiting on NextFrame; zero pending means no wait is left that could resume
  // into the freed runner.
  EXPECT_EQ(world.scheduler().pendingCount(), 0u);
}

TEST_F(RoutineTest, StopAllCoroutinesEndsEveryRoutine) {
  Step();
  r->StartCoroutine(r->NextFrames(5));
  r->StopAllCoroutines();
  // This drops the "N1" written when the routine started, leaving only what happens after the
  // stop.
  r->marks.clear();
  Step(2);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"U2", "U3"}));
  EXPECT_EQ(r->runningRoutineCount(), 0u);
}

}  // namespace
}  // namespace meander::test
