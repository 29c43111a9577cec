// The sceneries' roadside and skylines: things to look at that never stand in a car's way, close
// enough together that the roadside never turns bare, and a skyline the camera carries on its
// horizon with the road's way left open.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "content/CourseTemplates.h"
#include "content/SceneryLook.h"
#include "content/SceneryProps.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "state/GameController.h"
#include "state/Road.h"
#include "state/Tags.h"
#include "support/TestWorld.h"
#include "vehicles/CameraFollow.h"

namespace meander::test {
namespace {

namespace names = course_templates;

// Everything above this stands up from the ground: the road's paint and the flat patches of
// ground are lower.
constexpr float kStanding = 0.06f;
// The outer edge of the shoulder.
constexpr float kShoulderEdge = names::kRoadHalfWidth + 3.0f;

class SceneryPropsTest : public WorldTest {
 protected:
  SceneryPropsTest() {
    RegisterContent(world);
    GameController::GetInstance()->SetPlayingLevel(1);
    GameController::GetInstance()->SetPlayingStage(1);
  }
  /// Every vertex `o`'s meshes draw, in world axes.
  static std::vector<Vec3> WorldVertices(GameObject& o) {
    std::vector<MeshRenderer*> renderers;
    o.GetComponentsInChildren<MeshRenderer>(renderers);
    std::vector<Vec3> out;
    for (MeshRenderer* r : renderers) {
      const Mat4 m = r->transform().localToWorldMatrix();
      for (Vec3 p : r->mesh->positions)
        out.push_back(Vec3(m * glm::vec4(p, 1.0f)));
    }
    return out;
  }
};

TEST_F(SceneryPropsTest, TheRoadsideStandsOffTheRoadAndNothingOfItCollides) {
  ASSERT_LT(road::kDriveRightLimit, kShoulderEdge);
  ASSERT_GT(road::kDriveLeftLimit, -kShoulderEdge);
  for (const SceneryLook* look : SceneryLook::All()) {
    ASSERT_TRUE(world.LoadSceneNow(look->name));
    for (const std::string& road : names::RoadNames(*look)) {
      SCOPED_TRACE(road);
      GameObject* segment =
          scene().Instantiate(world.LoadTemplate(road), Vec3(0.0f), math::Identity());
      ASSERT_NE(segment, nullptr);
      int standing = 0;
      for (Vec3 p : WorldVertices(*segment)) {
        if (p.y <= kStanding) continue;
        ++standing;
        ASSERT_GE(std::abs(p.x), kShoulderEdge) << "at " << p.x << ", " << p.y << ", " << p.z;
      }
      EXPECT_GT(standing, 0);
      // Only the road itself is solid; the roadside is merged into its mesh and holds nothing a
      // car could hit.
      std::vector<Collider*> colliders;
      segment->GetComponentsInChildren<Collider>(colliders);
      int solid = 0;
      for (Collider* c : colliders) {
        if (c->isTrigger) continue;
        ++solid;
        EXPECT_EQ(&c->gameObject(), segment);
        EXPECT_EQ(c->gameObject().tag(), tags::kRoad);
      }
      EXPECT_EQ(solid, 1);
      scene().Destroy(segment);
    }
  }
}

TEST_F(SceneryPropsTest, TheRoadsideIsNeverBareForLong) {
  // Along each side, every stretch of this length has something standing near the road that is
  // taller than a car, however the segments follow each other.
  constexpr float kStretch = 40.0f;
  constexpr float kNear = 50.0f;
  constexpr float kTall = 3.0f;
  for (const SceneryLook* look : SceneryLook::All()) {
    ASSERT_TRUE(world.LoadSceneNow(look->name));
    for (const std::string& road : names::RoadNames(*look)) {
      SCOPED_TRACE(road);
      GameObject* segment =
          scene().Instantiate(world.LoadTemplate(road), Vec3(0.0f), math::Identity());
      ASSERT_NE(segment, nullptr);
      const auto stretches = static_cast<std::size_t>(names::kRoadLength / kStretch);
      std::vector<bool> left(stretches), right(stretches);
      for (Vec3 p : WorldVertices(*segment)) {
        if (p.y < kTall || std::abs(p.x) > kNear) continue;
        const auto i = std::min(stretches - 1, static_cast<std::size_t>(p.z / kStretch));
        (p.x < 0.0f ? left : right)[i] = true;
      }
      for (std::size_t i = 0; i < stretches; ++i) {
        EXPECT_TRUE(left[i]) << "left, from z " << static_cast<float>(i) * kStretch;
        EXPECT_TRUE(right[i]) << "right, from z " << static_cast<float>(i) * kStretch;
      }
      scene().Destroy(segment);
    }
  }
}

TEST_F(SceneryPropsTest, EachSceneryHasASkylineThatRidesOnTheHorizonAndLeavesTheRoadOpen) {
  for (const SceneryLook* look : SceneryLook::All()) {
    SCOPED_TRACE(look->name);
    ASSERT_TRUE(world.LoadSceneNow(look->name));
    Step();
    Scene& s = scene();
    GameObject* skyline = s.Find("Skyline");
    ASSERT_NE(skyline, nullptr);
    auto* follow = s.FindFirst<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(skyline->transform().IsChildOf(follow->transform()));
    Camera* camera = Camera::FindMain(s);
    ASSERT_NE(camera, nullptr);
    const RenderSettings& render = s.System<RenderSettings>();

    const Vec3 eye = camera->transform().position();
    const std::vector<Vec3> vertices = WorldVertices(*skyline);
    ASSERT_FALSE(vertices.empty());
    float highest = 0.0f;
    for (Vec3 p : vertices) {
      // Ahead, past where the course's things are seen clearly, and short of where the fog
      // hides everything.
      EXPECT_GT(p.z - eye.z, render.fogStart);
      EXPECT_LT(glm::distance(p, eye), render.fogEnd);
      // The far road and the cars on it show through the gap.
      if (p.y > kStanding) {
        ASSERT_GE(std::abs(p.x - eye.x), scenery_props::kSkylineGap)
            << "at " << p.x << ", " << p.y << ", " << p.z;
      }
      highest = std::max(highest, p.y);
    }
    // It rises above the eye, so it stands against the sky.
    EXPECT_GT(highest, eye.y + 20.0f);
  }
}

}  // namespace
}  // namespace meander::test
