// Transforms: world and local values through a parent chain, moves in own axes, Euler angles.

#include <glm/gtc/epsilon.hpp>

#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Places objects in a test scene, moves, turns and reparents them, and compares the resulting
// world and local values with figures worked out by hand. Later tests check the maths helpers
// directly and count the change notices a listener receives. Vectors are compared component by
// component within a small tolerance, because rotations leave rounding errors that an exact
// comparison would reject.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public WorldTest {};

TEST_F(TransformTest, ChildFollowsItsParentsPositionRotationAndScale) {
  GameObject* parent = scene().CreateObject("P");
  GameObject* child = scene().CreateObject("C", parent);
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetRotation(math::Euler(0, 90, 0));
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetLocalPosition({0, 0, 1});
  // The parent's forward (+z) now points along +x, doubled by the scale.
  ExpectNear(child->transform().position(), {12, 0, 0});
  // A direction takes the parent's rotation but not its scale, so it keeps length 1 where the
  // position above was doubled.
  ExpectNear(child->transform().forward(), {1, 0, 0});
  // Setting a world position has to undo the parent: (10, 4, 0) minus (10, 0, 0) is (0, 4, 0), the
  // yaw leaves y alone, and halving for the scale gives (0, 2, 0).
  child->transform().SetPosition({10, 4, 0});
  ExpectNear(child->transform().localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, TranslateInOwnAxesUsesTheRotation) {
  GameObject* o = scene().CreateObject("O");
  o->transform().SetRotation(math::Euler(0, 180, 0));
  o->transform().Translate({1, 0, 0});  // own right is world -x
  ExpectNear(o->transform().position(), {-1, 0, 0});
  o->transform().Translate({1, 0, 0}, Space::World);
  ExpectNear(o->transform().position(), {0, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseByDefault) {
  GameObject* a = scene().CreateObject("A");
  GameObject* b = scene().CreateObject("B");
  a->transform().SetPosition({5, 0, 0});
  b->transform().SetPosition({1, 2, 3});
  b->transform().SetParent(&a->transform());
  ExpectNear(b->transform().position(), {1, 2, 3});
  // The new parent stands at x = 5, so keeping world x = 1 needs a local x of 1 - 5 = -4.
  ExpectNear(b->transform().localPosition(), {-4, 2, 3});
  // With false the local values are kept instead, so the old local position becomes the world
  // position.
  b->transform().SetParent(nullptr, false);
  ExpectNear(b->transform().position(), {-4, 2, 3});
  // A cycle is refused.
  a->transform().SetParent(&b->transform());
  // By now a hangs under b, so this call would close a loop; b has to stay a root.
  b->transform().SetParent(&a->transform());
  EXPECT_EQ(b->transform().parent(), nullptr);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 0, 0}, {0, 90, 0}, {0, 0, 10}, {30, 45, 60}, {80, 350, 5}};
  for (Vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    Quat q = math::Euler(e);
    // The angles themselves are not compared, since different triples can describe the same
    // rotation.
    Quat back = math::Euler(math::EulerAngles(q));
    // A quaternion and its negative are the same rotation, so a dot product of -1 counts as a
    // match too.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
  }
  // Positive yaw turns forward toward +x; positive roll turns right toward up.
  ExpectNear(math::Euler(0, 90, 0) * Vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(math::Euler(0, 0, 90) * Vec3(1, 0, 0), {0, 1, 0});
  ExpectNear(math::Euler(90, 0, 0) * Vec3(0, 0, 1), {0, -1, 0});
}

TEST_F(TransformTest, RoundHalfEvenAndMoveTowards) {
  EXPECT_EQ(math::RoundHalfEven(2.5f), 2);
  EXPECT_EQ(math::RoundHalfEven(3.5f), 4);
  EXPECT_EQ(math::RoundHalfEven(-0.5f), 0);
  EXPECT_EQ(math::RoundHalfEven(99.6f), 100);
  ExpectNear(math::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  ExpectNear(math::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
}

class Listener : public TransformListener {
 public:
  int calls = 0;
  void OnTransformChanged() override { ++calls; }
};

TEST_F(TransformTest, ListenersHearMovesOfTheObjectAndItsAncestorsButNotSilentPoses) {
  GameObject* parent = scene().CreateObject("P");
  GameObject* child = scene().CreateObject("C", parent);
  Listener l;
  child->transform().SetListener(&l);
  parent->transform().SetPosition({1, 0, 0});
  child->transform().Rotate(Vec3(0, 1, 0), 10.0f);
  child->transform().SetPoseSilently({0, 0, 0}, math::Identity());
  EXPECT_EQ(l.calls, 2);
  // The listener is a local that dies before the fixture's scene, so it is detached while its
  // address is still valid.
  child->transform().SetListener(nullptr);
}

}  // namespace
}  // namespace meander::test
