// Timed UI actions: how long moves and scales take at any frame rate and time scale, what a UI
// element's move writes and compares, and how a sequence fires its members.

#include <cmath>
#include <string>
#include <vector>

#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "screens/MoveTo.h"
#include "screens/ScaleTo.h"
#include "screens/SequenceActions.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Keeps the base per-frame step, the only way the class-wide notification is raised.
class NotifyingAction : public FiniteTimeAction {};

// Actions advance only while the fixture steps frames, so durations are checked as frame counts
// rather than by a clock.
class UiActionsTest : public WorldTest {
 protected:
  /// Steps until `action` is done; returns the frames it took (-1 after `limit` frames).
  int FramesUntilDone(const FiniteTimeAction& action, double dt = kDt, int limit = 2000) {
    // The check comes after the step, so an action that is already done still counts one frame.
    // Frames stepped before the call are not counted; callers that stepped first add theirs.
    for (int frame = 1; frame <= limit; ++frame) {
      Step(1, dt);
      if (action.IsDone()) return frame;
    }
    return -1;
  }
  // The fields are set before FireAction, and no frame is stepped here, so the first Step after
  // the call is the first frame of the move.
  MoveTo* FireMove(GameObject* obj, Vec3 destination, float duration, bool fixed) {
    auto* move = obj->AddComponent<MoveTo>();
    move->destination = destination;
    move->duration = duration;
    move->isFixedDeltaTime = fixed;
    move->FireAction();
    return move;
  }
  RectTransform* Element(Vec2 anchored) {
    // The canvas is made by the first call and shared by later elements, so a test that reads
    // `canvas` has to call Element first.
    if (!canvas) canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
    ElementSpec spec;
    spec.anchoredPosition = anchored;
    spec.size = {200, 80};
    return UiBuilder::CreateElement(scene(), "Element", &canvas->gameObject(), spec);
  }
  Canvas* canvas = nullptr;
};

// The distance is signed and runs along x. The frame length and time scale vary from case to case
// but take no part in the expected count.
struct FixedStepCase {
  float duration;
  float distance;
  double frameDt;
  float timeScale;
};

TEST_F(UiActionsTest, FixedStepMoveTakesDurationOverFixedStepFramesAtAnyRateAndScale) {
  const FixedStepCase cases[] = {
      {0.15f, 300.0f, 1.0 / 60.0, 1.0f},  {0.15f, 300.0f, 1.0 / 20.0, 2.0f},
      {0.15f, 300.0f, 1.0 / 144.0, 0.0f}, {0.3f, 540.0f, 1.0 / 60.0, 0.0f},
      {0.3f, 1080.0f, 1.0 / 30.0, 2.0f},  {1.0f, 100.0f, 1.0 / 60.0, 1.0f},
      {0.5f, -777.0f, 1.0 / 60.0, 2.0f},  {0.07f, 25.0f, 1.0 / 60.0, 0.0f},
  };
  for (const FixedStepCase& c : cases) {
    SCOPED_TRACE("duration " + std::to_string(c.duration) + " distance " +
                 std::to_string(c.distance) + " dt " + std::to_string(c.frameDt) + " scale " +
                 std::to_string(c.timeScale));
    Time::SetTimeScale(c.timeScale);
    GameObject* obj = scene().CreateObject("Mover");
    obj->transform().SetPosition(Vec3(10, 20, 30));
    MoveTo* move = FireMove(obj, Vec3(10 + c.distance, 20, 30), c.duration, true);
    // Each frame advances one fixed step of 0.02 s, and a part step costs a whole frame: 0.15 s is
    // 7.5 steps, so 8 frames, and 0.3 s is 15. Taking off 1e-4 before rounding up keeps float
    // error in an exact quotient such as 15 from adding a sixteenth frame.
    int expected = static_cast<int>(std::ceil(c.duration / Time::kFixedDeltaTime - 1e-4f));
    EXPECT_EQ(FramesUntilDone(*move, c.frameDt), expected);
    EXPECT_EQ(obj->transform().position(), Vec3(10 + c.distance, 20, 30));
    scene().Destroy(obj);
  }
}

TEST_F(UiActionsTest, DiagonalMoveStepsByTheLargestComponentAndTakesAboutRootTwoTimesLonger) {
  GameObject* obj = scene().CreateObject("Mover");
  MoveTo* move = FireMove(obj, Vec3(100, 100, 0), 1.0f, true);
  Step();
  // One step covers 100 x 0.02 along the diagonal, not along each axis.
  float along = glm::length(obj->transform().position());
  EXPECT_NEAR(along, 2.0f, 1e-4f);
  int frames = 1 + FramesUntilDone(*move);
  // The path is 141.4 units long at 2 units a frame, which is 70.7 and so 71 frames. The 1 added
  // above is the frame already stepped. At 0.02 s each, 71 frames last 1.42 s instead of the 1 s
  // asked for.
  EXPECT_EQ(frames, static_cast<int>(std::ceil(std::sqrt(2.0) * 100.0 / 2.0)));
  EXPECT_NEAR(frames * Time::kFixedDeltaTime, 1.41f, 0.02f);
}

TEST_F(UiActionsTest, FrameTimeMoveFollowsTheTimeScaleAndHaltsAtZero) {
  GameObject* obj = scene().CreateObject("Mover");
  MoveTo* move = FireMove(obj, Vec3(0, 60, 0), 1.0f, false);
  Time::SetTimeScale(0.0f);
  Step(30);
  EXPECT_EQ(obj->transform().position(), Vec3(0));
  EXPECT_FALSE(move->IsDone());
  Time::SetTimeScale(2.0f);
  // At scale 2 a frame of 1/60 s counts as 1/30 s, so 60 units a second gives 2 units a frame and
  // 30 frames. The 30 frames spent at scale 0 used up none of the duration.
  EXPECT_EQ(FramesUntilDone(*move), 30);  // 1 second of game time in 0.5 real seconds
}

// Being done depends on having arrived, not on time served: with no distance to cover, the speed
// is zero and the 0.3 s, otherwise 15 frames, are not waited out. Both the anchored and the world
// position kinds of move are covered.
TEST_F(UiActionsTest, MoveAlreadyAtItsDestinationIsDoneInItsFirstFrame) {
  RectTransform* rect = Element({120, -40});
  MoveTo* ui = FireMove(&rect->gameObject(), Vec3(120, -40, 0), 0.3f, true);
  GameObject* obj = scene().CreateObject("Mover");
  obj->transform().SetPosition(Vec3(5, 6, 7));
  MoveTo* other = FireMove(obj, Vec3(5, 6, 7), 0.3f, true);
  Step();
  EXPECT_TRUE(ui->IsDone());
  EXPECT_TRUE(other->IsDone());
}

TEST_F(UiActionsTest, UiElementMoveWritesAndComparesOnlyTheAnchoredXAndY) {
  RectTransform* rect = Element({-300, 100});
  // An offset in z that differs from the destination's 0 shows whether the move touches z or waits
  // for it to match.
  rect->transform().SetLocalPosition(rect->transform().localPosition() + Vec3(0, 0, 50));
  MoveTo* move = FireMove(&rect->gameObject(), Vec3(0, 100, 0), 0.3f, true);
  Step();
  EXPECT_FALSE(move->m_IsGameObject);
  EXPECT_EQ(move->uiRect.get(), rect);
  // The speed counts from the element's own z; the move itself starts from z 0 and ignores it.
  EXPECT_NEAR(move->speed.x, 1000.0f, 1e-3f);
  EXPECT_EQ(move->speed.y, 0.0f);
  EXPECT_NEAR(move->speed.z, -50 / 0.3f, 1e-3f);
  // 300 units in 0.3 s is 1000 a second, or 20 a frame, hence 15 frames including the one stepped
  // above. If z were compared as well, the move would not finish, since z stays at 50.
  EXPECT_EQ(FramesUntilDone(*move) + 1, 15);
  EXPECT_EQ(rect->anchoredPosition(), Vec2(0, 100));
  EXPECT_FLOAT_EQ(rect->transform().localPosition().z, 50.0f);
  // The world position is the element's screen position: the canvas centre plus the scaled move.
  float scale = canvas->canvasScale();
  EXPECT_NEAR(rect->transform().position().x, world.screen().width() / 2.0f, 1e-3f);
  EXPECT_NEAR(rect->transform().position().y, world.screen().height() / 2.0f + 100 * scale, 1e-3f);
}

TEST_F(UiActionsTest, StopActionLeavesTheObjectWhereItIsAndIsDone) {
  GameObject* obj = scene().CreateObject("Mover");
  MoveTo* move = FireMove(obj, Vec3(100, 0, 0), 1.0f, true);
  Step(10);
  Vec3 at = obj->transform().position();
  EXPECT_NEAR(at.x, 20.0f, 1e-3f);
  move->StopAction();
  EXPECT_TRUE(move->IsDone());
  Step(10);
  EXPECT_EQ(obj->transform().position(), at);
  // Firing again goes on with the speed worked out at the start.
  move->FireAction();
  Step();
  // The kept speed of 100 a second adds 2 to the 20 already covered. A speed worked out afresh
  // from the remaining 80 units would add only 1.6 and give 21.6, which the tolerance rejects.
  EXPECT_NEAR(obj->transform().position().x, 22.0f, 1e-3f);
}

TEST_F(UiActionsTest, FinishedScaleDisablesItselfAndFinishedMoveStaysEnabled) {
  GameObject* obj = scene().CreateObject("Thing");
  MoveTo* move = FireMove(obj, Vec3(0, 10, 0), 0.1f, true);
  auto* scale = obj->AddComponent<ScaleTo>();
  scale->scaleTarget = Vec3(2, 2, 2);
  scale->duration = 0.1f;
  scale->isFixedDeltaTime = true;
  scale->FireAction();
  // A step of 0.2 along the diagonal of all three axes: 5 x 1.73 frames.
  EXPECT_EQ(FramesUntilDone(*scale), 9);
  // The move covers 10 units at 2 a frame and is done after 5 frames, so by the ninth it has had
  // time to disable itself if it were going to.
  EXPECT_TRUE(move->IsDone());
  EXPECT_EQ(obj->transform().localScale(), Vec3(2, 2, 2));
  EXPECT_FALSE(scale->enabled());
  EXPECT_TRUE(move->enabled());
}

TEST_F(UiActionsTest, ScaleThatKeepsXStillFinishesByItsLargestComponent) {
  GameObject* obj = scene().CreateObject("Thing");
  auto* scale = obj->AddComponent<ScaleTo>();
  scale->scaleTarget = Vec3(1, 3, 1);
  scale->duration = 0.2f;
  scale->isFixedDeltaTime = true;
  scale->FireAction();
  // Only y changes, by 2 in 0.2 s, which is 0.2 a frame and 10 frames. A step length taken from x
  // would be zero and the scale would not finish.
  EXPECT_EQ(FramesUntilDone(*scale), 10);
  EXPECT_EQ(obj->transform().localScale(), Vec3(1, 3, 1));
}

// Dividing the distance by a zero duration would give an infinite speed, and a negative one would
// point away from the target. Both must land exactly on the target in one step, with the stored
// speed still finite.
TEST_F(UiActionsTest, ZeroOrNegativeDurationLandsOnTheTargetAtTheFirstStep) {
  for (float duration : {0.0f, -1.0f}) {
    GameObject* obj = scene().CreateObject("Thing");
    MoveTo* move = FireMove(obj, Vec3(400, -30, 9), duration, false);
    auto* scale = obj->AddComponent<ScaleTo>();
    scale->scaleTarget = Vec3(0.5f);
    scale->duration = duration;
    scale->FireAction();
    Step();
    EXPECT_TRUE(move->IsDone());
    EXPECT_TRUE(scale->IsDone());
    EXPECT_EQ(obj->transform().position(), Vec3(400, -30, 9));
    EXPECT_EQ(obj->transform().localScale(), Vec3(0.5f));
    EXPECT_TRUE(std::isfinite(move->speed.x));
  }
}

class SequenceTest : public UiActionsTest {
 protected:
  // Unlike FireMove this leaves the action idle, because the sequence is what fires it. Fixed
  // steps keep the frame counts below independent of the frame length.
  MoveTo* IdleMove(GameObject* obj, Vec3 destination, float duration) {
    auto* move = obj->AddComponent<MoveTo>();
    move->destination = destination;
    move->duration = duration;
    move->isFixedDeltaTime = true;
    return move;
  }
  // Counts lines whose whole text equals `text`; a line that merely contains it does not count.
  int LogCount(const std::string& text) const {
    int n = 0;
    for (const auto& l : logs.lines())
      n += l.text == text ? 1 : 0;
    return n;
  }
};

TEST_F(SequenceTest, MembersRunOneAfterAnotherAndTheLastIsLoggedOnce) {
  GameObject* a = scene().CreateObject("A");
  GameObject* b = scene().CreateObject("B");
  MoveTo* first = IdleMove(a, Vec3(10, 0, 0), 0.1f);
  MoveTo* second = IdleMove(b, Vec3(0, 10, 0), 0.1f);
  // Created after its members, so it looks at them after they stepped in the same frame.
  auto* seq = scene().CreateObject("Seq")->AddComponent<SequenceActions>();
  seq->actions = {first, second};
  Step();  // everything has started, idle
  seq->FireAction();
  // The sequence fires its first member inside FireAction itself, before any frame is stepped.
  EXPECT_EQ(first->m_State, FiniteTimeAction::State::ANIMATING);
  EXPECT_EQ(second->m_State, FiniteTimeAction::State::IDLE);
  // Each member moves 2 of its 10 units a frame, so it stands at 8 after four frames and arrives
  // in the fifth.
  Step(4);
  EXPECT_FALSE(first->IsDone());
  EXPECT_EQ(second->m_State, FiniteTimeAction::State::IDLE);
  Step();
  EXPECT_TRUE(first->IsDone());
  EXPECT_EQ(seq->m_AnimatingIndex, 1);
  EXPECT_EQ(second->m_State, FiniteTimeAction::State::ANIMATING);
  EXPECT_EQ(b->transform().position(), Vec3(0));  // fired, moves from the next frame
  Step(4);
  EXPECT_FALSE(seq->IsDone());
  EXPECT_EQ(LogCount("All action fired"), 0);
  Step();
  EXPECT_TRUE(second->IsDone());
  EXPECT_TRUE(seq->IsDone());  // in the frame it finds its last member done
  // Further frames after the end show that the message is not logged again while the sequence
  // stays done.
  Step(10);
  EXPECT_EQ(LogCount("All action fired"), 1);
}

// The sequence is created first, so it looks at its member before that member steps. The member
// needs two frames for 0.04 s, and its arrival in the second is noticed only in the third.
TEST_F(SequenceTest, SequenceBeforeItsMembersFindsThemDoneOneFrameLater) {
  auto* seq = scene().CreateObject("Seq")->AddComponent<SequenceActions>();
  GameObject* a = scene().CreateObject("A");
  MoveTo* only = IdleMove(a, Vec3(10, 0, 0), 0.04f);
  seq->actions = {only};
  Step();
  seq->FireAction();
  Step(2);
  EXPECT_TRUE(only->IsDone());
  EXPECT_FALSE(seq->IsDone());
  Step();
  EXPECT_TRUE(seq->IsDone());
}

TEST_F(SequenceTest, EmptyListIsDoneAtOnceAndEmptyEntriesAreSkipped) {
  auto* empty = scene().CreateObject("Empty")->AddComponent<SequenceActions>();
  empty->FireAction();
  EXPECT_TRUE(empty->IsDone());

  GameObject* a = scene().CreateObject("A");
  MoveTo* only = IdleMove(a, Vec3(10, 0, 0), 0.04f);
  GameObject* gone = scene().CreateObject("Gone");
  // The handle is taken while the action exists and goes into the list before its object is
  // destroyed, so the list holds an entry that goes dead as well as plain null ones.
  Handle<FiniteTimeAction> destroyed = IdleMove(gone, Vec3(1, 0, 0), 1.0f);
  auto* seq = scene().CreateObject("Seq")->AddComponent<SequenceActions>();
  seq->actions = {nullptr, only, destroyed, nullptr};
  scene().Destroy(gone);
  Step();
  seq->FireAction();
  // Firing passes over the null entry at 0 and starts the member at 1. The indexes -1 and 4 lie
  // just outside the four entries and must give null as well.
  EXPECT_EQ(seq->m_AnimatingIndex, 1);
  EXPECT_EQ(seq->GetAction(0), nullptr);
  EXPECT_EQ(seq->GetAction(-1), nullptr);
  EXPECT_EQ(seq->GetAction(4), nullptr);
  EXPECT_EQ(seq->GetAction(1), only);
  // The member takes two frames, and the sequence, created after it, sees that in the same frame.
  // The dead and null entries behind it must be passed over at once, or the count would be higher.
  EXPECT_EQ(FramesUntilDone(*seq), 2);
  EXPECT_EQ(LogCount("All action fired"), 1);
}

TEST_F(SequenceTest, ClassWideNotificationComesOnlyFromActionsKeepingTheBaseStep) {
  int heard = 0;
  int key = 0;
  // The handler captures the local `heard` by reference and is registered in a list shared by the
  // whole class, so it has to be removed before the test ends. The address of `key` is handed over
  // with it, and the same handler object is used to remove it.
  FiniteTimeAction::OnAnimationComplete handler(&key, [&heard] { ++heard; });
  FiniteTimeAction::AnimationCompleteDelegate += handler;

  GameObject* a = scene().CreateObject("A");
  MoveTo* move = IdleMove(a, Vec3(1, 0, 0), 0.02f);
  auto* plain = scene().CreateObject("Plain")->AddComponent<NotifyingAction>();
  Step();
  move->FireAction();
  plain->FireAction();
  // The move needs just one frame for its 0.02 s, so three frames leave ample time for a
  // notification from it, and none may come.
  Step(3);
  EXPECT_TRUE(move->IsDone());
  EXPECT_EQ(heard, 0);  // nothing done yet that keeps the base step
  plain->StopAction();
  // StopAction makes the plain action done, and its base step then raises the notification.
  // Stepping three frames shows that it is raised once, not in each frame the action remains done.
  Step(3);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(plain->m_CompletionHandlerFired);

  FiniteTimeAction::AnimationCompleteDelegate -= handler;
  EXPECT_TRUE(FiniteTimeAction::AnimationCompleteDelegate.empty());
}

}  // namespace
}  // namespace meander::test
