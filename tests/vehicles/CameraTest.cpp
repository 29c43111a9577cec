// The follow camera and the camera shake.

#include <cmath>

#include "platform/time/Time.h"
#include "support/TestWorld.h"
#include "vehicles/CameraFollow.h"
#include "vehicles/CameraShake.h"

namespace meander::test {
namespace {

using CameraTest = WorldTest;

TEST_F(CameraTest, FollowKeepsXAndYAndStopsWhenFinished) {
  GameObject* target = scene().CreateObject("Car");
  target->transform().SetPosition(Vec3(-4, 1, 100));
  GameObject* cam = scene().CreateObject("Rig");
  cam->transform().SetPosition(Vec3(3, 8, 0));
  auto* follow = cam->AddComponent<CameraFollow>();
  follow->target = target;
  Step();
  // Only z follows the target: 100 with the default offset gives 50, so that offset is -50. The
  // target's own x of -4 and y of 1 are ignored.
  EXPECT_EQ(cam->transform().position(), Vec3(3, 8, 50));
  follow->isFinished = true;
  target->transform().SetPosition(Vec3(0, 0, 400));
  Step(5);
  EXPECT_EQ(cam->transform().position(), Vec3(3, 8, 50));
  // Without a target it stays too.
  follow->isFinished = false;
  // Covers two ways of having no target: one destroyed while it was still being followed, then a
  // null one.
  scene().Destroy(target);
  Step();
  follow->target = nullptr;
  Step(3);
  EXPECT_EQ(cam->transform().position(), Vec3(3, 8, 50));
}

TEST_F(CameraTest, FollowWaitsForItsTarget) {
  GameObject* cam = scene().CreateObject("Rig");
  cam->transform().SetPosition(Vec3(0, 8, 0));
  auto* follow = cam->AddComponent<CameraFollow>();
  Step(3);
  EXPECT_EQ(cam->transform().position(), Vec3(0, 8, 0));
  GameObject* target = scene().CreateObject("Car");
  target->transform().SetPosition(Vec3(0, 0, 10));
  follow->target = target;
  follow->zOffset = -20.0f;
  Step();
  // The target's z plus the offset: 10 - 20 = -10.
  EXPECT_EQ(cam->transform().position().z, -10.0f);
}

class CameraShakeTest : public WorldTest {
 protected:
  CameraShakeTest() {
    anchor = scene().CreateObject("Anchor");
    anchor->transform().SetPosition(Vec3(0, 10, 0));
    cam = scene().CreateObject("Camera");
    cam->transform().SetPosition(Vec3(0, 10, 0));
    shake = cam->AddComponent<CameraShake>();
    shake->parent = anchor;
    // Both amplitudes are zeroed before the first step, so the start orientation is that of an
    // unturned camera.
    shake->ShakeY = 0.0f;
    shake->rotateZ = 0.0f;
    Step();  // the start orientation is taken
  }
  /// The camera's roll in degrees, about its own z axis.
  float Roll() const {
    Quat q = cam->transform().rotation();
    // A turn by a about z is the quaternion (0, 0, sin(a/2), cos(a/2)), so twice the arc tangent
    // gives back a. This holds only while the camera turns about no other axis.
    return 2.0f * std::atan2(q.z, q.w) * math::kRadToDeg;
  }
  GameObject* anchor;
  GameObject* cam;
  CameraShake* shake;
};

TEST_F(CameraShakeTest, JoltsAndRollsAlternateAndShrinkEverySecondFrame) {
  Time::SetTimeScale(0.0f);  // the pull back does nothing at frame time 0
  shake->ShakeY = 10.0f;
  shake->rotateZ = 21.0f;
  // A positive amplitude is only flipped after use, a negative one is multiplied by 0.8 and
  // flipped: 10, -10, 8, -8, 6.4. The roll follows the same rule from 21.
  const float jolts[] = {10, -10, 8, -8, 6.4f, -6.4f};
  const float rolls[] = {21, -21, 16.8f, -16.8f, 13.44f, -13.44f};
  for (int i = 0; i < 6; ++i) {
    Vec3 before = cam->transform().position();
    // Taken before the step, since the frame's own roll turns the axis.
    Vec3 up = cam->transform().up();
    float roll = Roll();
    Step();
    // A jolt is along the camera's own up axis, which earlier rolls have turned.
    Vec3 moved = cam->transform().position() - before;
    EXPECT_NEAR(glm::dot(moved, up), jolts[i], 1e-3f) << i;
    // The dot product alone would miss sideways movement; equal length rules it out.
    EXPECT_NEAR(glm::length(moved), std::abs(jolts[i]), 1e-3f) << i;
    EXPECT_NEAR(Roll() - roll, rolls[i], 1e-2f) << i;
  }
}

TEST_F(CameraShakeTest, ANegativeAmplitudeIsShrunkThenFlipped) {
  Time::SetTimeScale(0.0f);
  shake->ShakeY = -10.0f;
  float y = cam->transform().position().y;
  Step();
  EXPECT_NEAR(cam->transform().position().y - y, -10.0f, 1e-4f);
  // The jolt uses -10 first; then -10 x 0.8 = -8 is flipped to 8.
  EXPECT_FLOAT_EQ(shake->ShakeY, 8.0f);
}

TEST_F(CameraShakeTest, NothingButTheJoltsMovesWhileTimeIsFrozen) {
  Time::SetTimeScale(0.0f);
  cam->transform().SetPosition(Vec3(5, 12, -3));  // away from the anchor
  Quat turned = math::Euler(0, 30, 0);
  cam->transform().SetRotation(turned);
  Step(20);
  EXPECT_EQ(cam->transform().position(), Vec3(5, 12, -3));
  // q and -q are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(cam->transform().rotation(), turned)), 1.0f, 1e-6f);
}

TEST_F(CameraShakeTest, TheCameraReturnsToItsParentAndStartOrientation) {
  shake->ShakeY = 10.0f;
  shake->rotateZ = 21.0f;
  anchor->transform().SetPosition(Vec3(0, 10, 40));  // the rig moved on
  // 180 frames hold 90 shrinks, and 10 x 0.8^90 is about 2e-8, so what is measured is the pull
  // back.
  StepSeconds(3.0);
  EXPECT_NEAR(glm::distance(cam->transform().position(), Vec3(0, 10, 40)), 0.0f, 0.05f);
  EXPECT_NEAR(std::abs(glm::dot(cam->transform().rotation(), math::Identity())), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace meander::test
