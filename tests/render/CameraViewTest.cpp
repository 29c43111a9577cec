// The camera's view on screens of every shape: the reference view (what a 450 x 975 screen shows)
// as large as fits into the safe area, whole, with square pixels, and the screen around it filled
// with more of the same perspective; on a taller screen with the anchor at the bottom, the extra
// height all goes above (more road ahead and sky), the car's place over the bottom unchanged.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/Camera.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class CameraViewTest : public WorldTest {
 protected:
  Camera* camera = scene().CreateObject("Camera")->AddComponent<Camera>();
};

// Where a tangent of the view lands on the screen, in pixels from its left or bottom edge.
float Across(const Camera::View& v, float t, float width) {
  return (t - v.left) / (v.right - v.left) * width;
}
float Up(const Camera::View& v, float t, float height) {
  return (t - v.bottom) / (v.top - v.bottom) * height;
}

TEST_F(CameraViewTest, TheReferenceViewFillsTheSafeAreaOnEveryShape) {
  struct Case {
    const char* what;
    float width, height;
    ScreenRect safe;
  };
  const Case cases[] = {
      {"the reference", 450, 975, {0, 0, 450, 975}},
      {"a 9:16 phone: wider", 360, 640, {0, 0, 360, 640}},
      {"a tablet: wider still", 768, 1024, {0, 0, 768, 1024}},
      {"a 9:22 phone: taller", 450, 1100, {0, 0, 450, 1100}},
      {"a notched phone", 390, 844, {0, 34, 390, 763}},
      {"a notch on the left", 844, 390, {47, 0, 797 - 47, 390}},
  };
  camera->fieldOfView = 76.0f;
  const Camera::View ref = camera->ReferenceView();
  EXPECT_NEAR(ref.right / ref.top, 450.0f / 975.0f, 1e-6f);
  for (float anchor : {0.0f, 0.5f}) {
    camera->tallScreenAnchor = anchor;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", anchor " + std::to_string(anchor));
      const Camera::View v = camera->ViewFor(c.width, c.height, c.safe);
      EXPECT_TRUE(v.Contains(ref)) << "less than the reference view";
      // Square pixels: as many tangent units a pixel across as up.
      EXPECT_NEAR((v.right - v.left) / c.width, (v.top - v.bottom) / c.height, 1e-6f);
      const float left = Across(v, ref.left, c.width), right = Across(v, ref.right, c.width);
      const float bottom = Up(v, ref.bottom, c.height), top = Up(v, ref.top, c.height);
      // Whole in the safe area, and as large as fits there: it spans it one way or the other.
      EXPECT_GE(left, c.safe.x - 0.01f);
      EXPECT_LE(right, c.safe.x + c.safe.width + 0.01f);
      EXPECT_GE(bottom, c.safe.y - 0.01f);
      EXPECT_LE(top, c.safe.y + c.safe.height + 0.01f);
      const bool spansAcross = std::fabs(right - left - c.safe.width) < 0.01f;
      const bool spansUp = std::fabs(top - bottom - c.safe.height) < 0.01f;
      EXPECT_TRUE(spansAcross || spansUp);
      // Centred across; up the safe area by the anchor's share of the height left over.
      EXPECT_NEAR((left + right) * 0.5f, c.safe.x + c.safe.width * 0.5f, 0.01f);
      const float spare = c.safe.height - (top - bottom);
      EXPECT_NEAR(bottom, c.safe.y + spare * anchor, 0.01f);
    }
  }
}

TEST_F(CameraViewTest, WithoutASafeAreaTheWholeScreenIsOne) {
  const Camera::View whole = camera->ViewFor(360, 640, {0, 0, 360, 640});
  const Camera::View none = camera->ViewFor(360, 640, {0, 0, 0, 0});
  EXPECT_FLOAT_EQ(none.left, whole.left);
  EXPECT_FLOAT_EQ(none.top, whole.top);
}

}  // namespace
}  // namespace meander::test
