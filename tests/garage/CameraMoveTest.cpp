// The orbit camera: its start (angles, frozen body, the player's car as target), the drag, the
// wheel and pinch zoom and the two-finger pointer turn, the pitch limits, and DragCamera's
// search for "Camera-4-Orbit".

#include <vector>

#include "garage/CameraMove.h"
#include "garage/DragCamera.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "state/Tags.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Checks the orbit camera by writing its public fields and fake touches, running a few frames and
// reading the fields and the camera's pose back. The constructor sets up the camera without
// running a frame, so a test can still change what the start steps will read. Tests of the
// movement then call Ready, which must come after those start steps, and feed input through
// Fingers or the wheel. Yaw is held in x and pitch in y, both in degrees.
class CameraMoveTest : public WorldTest {
 protected:
  CameraMoveTest() {
    target = scene().CreateObject("Target");
    cam = scene().CreateObject("Camera-4-Orbit");
    cam->transform().SetRotation(math::Euler(30, 45, 0));
    cam->AddComponent<Camera>();
    orbit = cam->AddComponent<CameraMove>();
    orbit->isGarage = true;
    orbit->target = target;
  }
  /// The start routine done, dragging on, the camera at a known pitch, yaw and radius.
  void Ready(float yaw = 0.0f, float pitch = 45.0f, float radius = 1.0f) {
    // The fields are set after the wait because the start steps write the yaw and pitch
    // themselves. No frame runs afterwards, so the camera takes up the new pose at the test's next
    // step.
    StepSeconds(0.35);  // past the start routine's wait (time scale 1 here)
    orbit->canDrag = true;
    orbit->x = yaw;
    orbit->y = pitch;
    orbit->distance = radius;
  }
  // The index serves as the finger's id, so the same place in the list is the same finger from
  // call to call. The third field stays zero; movement comes from giving different positions in
  // successive calls.
  void Fingers(std::vector<Vec2> at) {
    std::vector<Touch> touches;
    for (std::size_t i = 0; i < at.size(); ++i)
      touches.push_back({static_cast<int>(i), at[i], Vec2(0), TouchPhase::Began});
    world.input().SetTouches(touches);
    Step();
  }
  void Lift() {
    world.input().SetTouches({});
    Step();
  }

  GameObject* target;
  GameObject* cam;
  CameraMove* orbit;
};

TEST_F(CameraMoveTest, ItStartsFromTheCamerasAnglesAndFreezesItsBodyTurning) {
  // Added after CameraMove but before the first frame, which is when the start steps look for it.
  auto* body = cam->AddComponent<Rigidbody>();
  Step();
  EXPECT_NEAR(orbit->x, 45.0f, 1e-3f);
  EXPECT_NEAR(orbit->y, 30.0f, 1e-3f);
  EXPECT_TRUE(body->freezeRotation());
}

TEST_F(CameraMoveTest, OutsideTheGarageItTakesThePlayersCarAfterAThirdOfASecond) {
  GameObject* car = scene().CreateObject("Car");
  car->SetTag(tags::kPlayer);
  // Must be cleared before the first frame, since the constructor sets it for the other tests.
  orbit->isGarage = false;
  StepSeconds(0.25);
  EXPECT_EQ(orbit->target.get(), target);
  EXPECT_NEAR(orbit->x, 45.0f, 1e-3f);
  // Brings the total to 0.35 s, just past the wait; at 0.25 s the old target and yaw still held.
  StepSeconds(0.1);
  EXPECT_EQ(orbit->target.get(), car);
  EXPECT_EQ(orbit->x, -15.0f);
}

TEST_F(CameraMoveTest, InTheGarageItKeepsItsTarget) {
  scene().CreateObject("Car")->SetTag(tags::kPlayer);
  StepSeconds(1.0);
  EXPECT_EQ(orbit->target.get(), target);
  EXPECT_NEAR(orbit->x, 45.0f, 1e-3f);
}

TEST_F(CameraMoveTest, ItOrbitsTheTargetRaisedByTheOffset) {
  target->transform().SetPosition(Vec3(1, 2, 3));
  orbit->yOffset = 0.5f;
  // A radius of 1.2 lies inside the limits of 0.5 and 1.5, so the clamp leaves it alone.
  Ready(90.0f, 30.0f, 1.2f);
  Step();
  const Quat rotation = math::Euler(30.0f, 90.0f, 0.0f);
  const Vec3 expected = rotation * Vec3(0, 0, -1.2f) + Vec3(1, 2.5f, 3);
  EXPECT_LT(glm::distance(cam->transform().position(), expected), 1e-4f);
  // The absolute value is needed because a quaternion and its negative describe the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(cam->transform().rotation(), rotation)), 1.0f, 1e-5f);
  // Looking from the -x side, which a yaw of 90 degrees puts it on, toward the target.
  EXPECT_LT(cam->transform().position().x, 1.0f);
}

TEST_F(CameraMoveTest, ItStaysPutWhileDraggingIsOffOrThereIsNoTargetOrCamera) {
  Ready();
  orbit->canDrag = false;
  // Ready has changed the angles and radius without a frame, so a single orbit update would carry
  // the camera away from this point.
  const Vec3 start = cam->transform().position();
  world.input().AddScroll(0.3f);
  Step();
  EXPECT_TRUE(math::SamePoint(cam->transform().position(), start));
  EXPECT_EQ(orbit->distance, 1.0f);
  orbit->canDrag = true;
  orbit->target = nullptr;
  Step();
  EXPECT_TRUE(math::SamePoint(cam->transform().position(), start));
  orbit->target = target;
  // A frame passes before the wheel turns, so that the removal is done by then. From here the
  // radius alone is checked: 1.3 would mean the wheel was read.
  scene().Destroy(cam->GetComponent<Camera>());
  Step();
  world.input().AddScroll(0.3f);
  Step();
  EXPECT_EQ(orbit->distance, 1.0f);
}

TEST_F(CameraMoveTest, TheWheelScalesTheRadiusByOnePlusItsInputWithinTheLimits) {
  struct Case {
    float radius;
    float wheel;
    float expected;
  };
  // The third case gives 1.4 * 1.5 = 2.1, cut to 1.5, and the fourth 1.0 * 0.1 = 0.1, raised to
  // 0.5. The last has no wheel input and still drops from 2.0 to 1.5, so the limits apply in every
  // frame that orbits.
  const Case cases[] = {{1.0f, 0.2f, 1.2f},
                        {1.0f, -0.2f, 0.8f},
                        {1.4f, 0.5f, 1.5f},
                        {1.0f, -0.9f, 0.5f},
                        {2.0f, 0.0f, 1.5f}};
  Ready();
  for (const Case& c : cases) {
    orbit->distance = c.radius;
    world.input().AddScroll(c.wheel);
    Step();
    EXPECT_NEAR(orbit->distance, c.expected, 1e-5f) << c.radius << " " << c.wheel;
  }
}

TEST_F(CameraMoveTest, ADragUpwardLowersThePitchWhichStaysWithinItsLimitsWhileTheYawIsFree) {
  Ready(0.0f, 45.0f);
  Fingers({{500, 500}});
  Fingers({{510, 520}});  // 10 right and 20 up
  // 35 degrees of yaw; the 20 up take 30 degrees off the pitch, leaving 15. The first touch turned
  // nothing, it just gave the drag its starting point.
  EXPECT_NEAR(orbit->x, 10 * 175 * 0.02f, 1e-3f);
  EXPECT_NEAR(orbit->y, 45.0f - 20 * 75 * 0.02f, 1e-3f);
  EXPECT_EQ(orbit->touch.position, Vec2(510, 520));
  // Another 100 up would take the pitch from 15 to -135, and the 300 down after it from 10 to 460;
  // both stop at a limit.
  Fingers({{510, 620}});
  EXPECT_EQ(orbit->y, 10.0f);
  Fingers({{510, 320}});
  EXPECT_EQ(orbit->y, 80.0f);
  // A finger held still turns nothing.
  Fingers({{510, 320}});
  EXPECT_EQ(orbit->y, 80.0f);
  // Four moves of 350 degrees on top of the first 35 make 1435, more than three turns, so the yaw
  // is neither clamped nor wrapped.
  for (int i = 1; i <= 4; ++i)
    Fingers({{510.0f + 100.0f * static_cast<float>(i), 320}});
  EXPECT_GT(orbit->x, 360.0f * 3);
}

TEST_F(CameraMoveTest, SpreadingTwoFingersMovesOutByATenthOfTheirMovementTimesThePinchSpeed) {
  orbit->pinchSpeed = 2.0f;
  Ready(0.0f, 45.0f, 1.0f);
  Fingers({{400, 500}, {600, 500}});
  EXPECT_EQ(orbit->distance, 1.0f);  // just put down: nothing moved
  Fingers({{390, 500}, {610, 500}});
  // 20 apart in their movements, times 2, a tenth of it; the limit applies from the next frame.
  EXPECT_NEAR(orbit->distance, 1.0f + 40.0f / 10.0f, 1e-4f);
  // The gap between the fingers, not the radius, which is 5.0 at this moment.
  EXPECT_EQ(orbit->lastDist, 220.0f);
  // The same positions again add no zoom, so this frame shows the clamp alone: 5.0 becomes 1.5.
  Fingers({{390, 500}, {610, 500}});
  EXPECT_EQ(orbit->distance, 1.5f);
  // Closing them moves in; one finger moving is enough.
  Fingers({{395, 500}, {610, 500}});
  EXPECT_NEAR(orbit->distance, 1.5f - 10.0f / 10.0f, 1e-4f);
  EXPECT_EQ(orbit->curDist, 215.0f);
}

TEST_F(CameraMoveTest, TwoFingersAlsoTurnByThePointerAxes) {
  Ready(0.0f, 45.0f);
  Fingers({{400, 500}, {600, 500}});
  // Queued before Fingers, which runs the frame that reads it. The fingers keep their places, so
  // neither pinch nor drag adds to the 7 degrees of yaw and the 1.5 of pitch.
  world.input().AddPointerMotion(Vec2(2, 1));
  Fingers({{400, 500}, {600, 500}});
  EXPECT_NEAR(orbit->x, 2 * 175 * 0.02f, 1e-4f);
  EXPECT_NEAR(orbit->y, 45.0f - 1 * 75 * 0.02f, 1e-4f);
  // With three fingers the pointer axes are not read.
  world.input().AddPointerMotion(Vec2(2, 1));
  Fingers({{400, 500}, {600, 500}, {500, 700}});
  EXPECT_NEAR(orbit->x, 2 * 175 * 0.02f, 1e-4f);
  Lift();
}

TEST_F(CameraMoveTest, ClampAngleWrapsOnceAndClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  // One turn at most is added or taken off: -730 becomes -370 and 725 becomes 365, still beyond a
  // full turn. Exactly 360 and -360 are left as they are.
  const Case cases[] = {{45, 10, 80, 45},       {5, 10, 80, 10},      {95, 10, 80, 80},
                        {-370, -400, 400, -10}, {370, -400, 400, 10}, {-730, -800, 800, -370},
                        {725, -800, 800, 365},  {360, 0, 400, 360},   {-360, -400, 0, -360}};
  for (const Case& c : cases)
    EXPECT_EQ(CameraMove::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(CameraMoveTest, DragCameraFindsTheOrbitCameraByNameAtTheEndOfItsFirstFrame) {
  auto* drag = scene().CreateObject("DragCamera")->AddComponent<DragCamera>();
  Step();
  EXPECT_EQ(drag->cm.get(), orbit);
  EXPECT_TRUE(drag->enabled());
  drag->EnableDrag(true);
  EXPECT_TRUE(orbit->canDrag);
  drag->EnableDrag(false);
  EXPECT_FALSE(orbit->canDrag);
}

TEST_F(CameraMoveTest, DragCameraKeepsTheCameraItWasGivenAndSwitchesOffWithoutOne) {
  GameObject* other = scene().CreateObject("OtherCamera");
  auto* second = other->AddComponent<CameraMove>();
  auto* given = scene().CreateObject("Given")->AddComponent<DragCamera>();
  // Set before the first frame, so the search by name must not replace it.
  given->cm = second;
  // With the name gone the search finds nothing, although the orbit camera is still in the scene.
  cam->SetName("Somewhere else");
  auto* lost = scene().CreateObject("Lost")->AddComponent<DragCamera>();
  Step();
  EXPECT_EQ(given->cm.get(), second);
  EXPECT_FALSE(lost->cm);
  EXPECT_FALSE(lost->enabled());
  // With no camera found the call must do nothing, and must not reach the orbit camera some other
  // way.
  lost->EnableDrag(true);
  EXPECT_FALSE(orbit->canDrag);
}

}  // namespace
}  // namespace meander::test
