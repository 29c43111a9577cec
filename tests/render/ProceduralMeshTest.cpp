// The solids the templates are built from: every face points outwards (the renderer culls the
// faces it sees from behind, so a face wound the wrong way is a hole), and the new shapes have
// their size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ProceduralMesh.h"

namespace meander::test {
namespace {

// For a convex solid, each triangle's winding normal points away from the solid's centre and
// agrees with the stored vertex normal.
void ExpectOutwardFaces(const Mesh& m, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  Vec3 centre(0.0f);
  for (Vec3 p : m.positions)
    centre += p;
  centre /= static_cast<float>(m.positions.size());
  int inward = 0, disagreeing = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
               c = m.positions[m.indices[i + 2]];
    const Vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-8f) continue;
    const Vec3 mid = (a + b + c) / 3.0f;
    if (glm::dot(n, mid - centre) <= 0.0f) ++inward;
    if (glm::dot(glm::normalize(n), m.normals[m.indices[i]]) < 0.99f) ++disagreeing;
  }
  EXPECT_EQ(inward, 0);
  EXPECT_EQ(disagreeing, 0);
}

TEST(ProceduralMeshTest, EverySolidFacesOutwards) {
  ExpectOutwardFaces(ProceduralMesh::Box({2, 3, 4}, {1, 2, 3}), "box");
  for (int axis = 0; axis < 3; ++axis)
    ExpectOutwardFaces(ProceduralMesh::Cylinder(0.7f, 0.4f, axis, 9),
                       "cylinder " + std::to_string(axis));
  ExpectOutwardFaces(ProceduralMesh::Sphere(1.0f, 4), "sphere");
  ExpectOutwardFaces(ProceduralMesh::Cone(1.0f, 2.0f, 7), "cone");
  ExpectOutwardFaces(ProceduralMesh::Cone(1.0f, 2.0f, 6, Vec3(1.0f), 0.5f), "frustum");
  // A car's side view, given once in each direction around.
  std::vector<Vec2> outline = {{-4, 0.3f}, {4, 0.3f}, {4, 1.0f}, {1, 1.3f}, {-4, 1.2f}};
  ExpectOutwardFaces(ProceduralMesh::Extrusion(outline, 3.0f, Vec3(1.0f)), "extrusion");
  std::vector<Vec2> reversed(outline.rbegin(), outline.rend());
  ExpectOutwardFaces(ProceduralMesh::Extrusion(reversed, 3.0f, Vec3(1.0f)), "reversed extrusion");
}

TEST(ProceduralMeshTest, AnExtrusionPaintsEachEdgeWithItsColourWhicheverWayItIsGiven) {
  const Vec3 side(1, 1, 1), roof(1, 0, 0), glass(0, 0, 1);
  // A box-like outline: bottom, front, roof, back; the roof edge is red.
  std::vector<Vec2> outline = {{-2, 0}, {2, 0}, {2, 1}, {-2, 1}};
  std::vector<Vec3> colours = {side, glass, roof, glass};
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversed" : "as given");
    std::vector<Vec2> pts = outline;
    std::vector<Vec3> cols = colours;
    if (reverse) {
      // The same edges listed the other way round: edge i joins point i and i + 1.
      pts.assign(outline.rbegin(), outline.rend());
      cols = {colours[2], colours[1], colours[0], colours[3]};
    }
    Mesh m = ProceduralMesh::Extrusion(pts, 2.0f, side, cols);
    EXPECT_EQ(m.bounds().size(), Vec3(2, 1, 4));
    int redUp = 0, red = 0;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      if (m.colors[i] != roof) continue;
      ++red;
      redUp += m.normals[i].y > 0.99f ? 1 : 0;
    }
    EXPECT_EQ(red, 4);
    EXPECT_EQ(redUp, 4);
  }
}

TEST(ProceduralMeshTest, DiscsFaceTheWayTheyAreToldAndOpenConesHaveNoBase) {
  for (int facing : {1, -1}) {
    Mesh disc = ProceduralMesh::Disc(0.3f, 0.25f * static_cast<float>(facing), facing);
    for (std::size_t i = 0; i < disc.indices.size(); i += 3) {
      const Vec3 a = disc.positions[disc.indices[i]], b = disc.positions[disc.indices[i + 1]],
                 c = disc.positions[disc.indices[i + 2]];
      EXPECT_GT(glm::cross(b - a, c - a).x * static_cast<float>(facing), 0.0f);
    }
  }
  Mesh open = ProceduralMesh::Cone(1.0f, 2.0f, 7, Vec3(1.0f), 0.0f, false);
  for (const Vec3& n : open.normals)
    EXPECT_GT(n.y, 0.0f);  // nothing faces down
}

TEST(ProceduralMeshTest, AConeStandsOnTheGround) {
  Mesh cone = ProceduralMesh::Cone(1.5f, 4.0f, 8);
  EXPECT_NEAR(cone.bounds().min.y, 0.0f, 1e-6f);
  EXPECT_NEAR(cone.bounds().max.y, 4.0f, 1e-6f);
  EXPECT_NEAR(cone.bounds().size().x, 3.0f, 1e-5f);
}

void ExpectSameBounds(const Mesh& m, const std::string& what) {
  SCOPED_TRACE(what);
  Mesh fresh = m;
  fresh.RecalculateBounds();
  EXPECT_EQ(m.bounds().empty(), fresh.bounds().empty());
  EXPECT_EQ(m.bounds().min, fresh.bounds().min);
  EXPECT_EQ(m.bounds().max, fresh.bounds().max);
}

// The box a merged mesh keeps through its appends is exactly the one its positions give, however
// the parts are turned and whatever was put in the mesh by hand before.
TEST(ProceduralMeshTest, AppendsKeepTheBoxOfAllThePositions) {
  // Turned and stretched parts: the box of a part's own box taken through the transform would
  // be larger than the box of its turned positions.
  const Mat4 turned = glm::rotate(glm::translate(Mat4(1.0f), {5, -1, 2}), 0.7f, {0.3f, 1, 0.2f});
  const Mat4 stretched = glm::scale(glm::translate(Mat4(1.0f), {-3, 4, -8}), {2, 0.5f, 3});
  Mesh merged;
  ExpectSameBounds(merged, "nothing yet");
  merged.Append(ProceduralMesh::Sphere(1.0f, 3), turned, Vec3(1, 0, 0));
  ExpectSameBounds(merged, "one part");
  EXPECT_LT(merged.bounds().size().x,
            ProceduralMesh::Sphere(1.0f, 3).bounds().Transformed(turned).size().x);
  merged.Append(ProceduralMesh::Cylinder(0.5f, 6.0f, 2, 7), stretched);
  merged.Append(Mesh(), turned);  // an empty part changes nothing
  merged.Append(ProceduralMesh::Box({1, 2, 3}), glm::rotate(Mat4(1.0f), 2.0f, {1, 0, 0}));
  ExpectSameBounds(merged, "several parts");

  // Positions pushed by hand, with or without RecalculateBounds after them, count as well.
  Mesh byHand;
  byHand.positions = {{40, 0, 0}, {0, -30, 0}};
  byHand.Append(ProceduralMesh::Box({1, 1, 1}), Mat4(1.0f));
  ExpectSameBounds(byHand, "hand-made positions without a recalculation");
  byHand.positions.push_back({0, 0, 90});
  byHand.Append(ProceduralMesh::Box({1, 1, 1}), turned);
  ExpectSameBounds(byHand, "positions pushed between appends");
  byHand.positions = {{1, 1, 1}};  // rebuilt with fewer positions
  byHand.Append(ProceduralMesh::Box({1, 1, 1}), stretched);
  ExpectSameBounds(byHand, "positions rebuilt before an append");

  // A part whose own box was never computed is measured by its positions.
  Mesh unmeasured;
  unmeasured.positions = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}};
  unmeasured.indices = {0, 1, 2};
  merged.Append(unmeasured, stretched);
  ExpectSameBounds(merged, "a part without a box of its own");
}

}  // namespace
}  // namespace meander::test
