// Screen-element rectangles: anchored and local positions agree whichever is written, the canvas
// scale maps the portrait layout onto any screen, a resize keeps elements on their anchors, and
// the draw list has the order a renderer needs.

#include <cmath>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiLayer.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Compares x and y separately, so a failure names the axis that is off. The default tolerance of
// 0.001 allows for float rounding; checks in screen pixels pass a wider 0.01 because their values
// run into the thousands.
void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

// Each test builds its own canvas in the world's scene and hangs elements below the canvas's
// object. Tests that only write rectangles read the result back at once, while those that change
// the screen or need the draw list run a frame first.
class UiLayoutTest : public WorldTest {
 protected:
  Canvas* NewCanvas(int order = 0) { return UiBuilder::CreateCanvas(scene(), "Canvas", order); }
  GameObject* Root(Canvas* c) { return &c->gameObject(); }
};

TEST_F(UiLayoutTest, AnchoredAndLocalPositionsAgreeWhicheverIsWritten) {
  // A parent of 400 x 200 with its pivot at its bottom-left corner: the anchor point of a child
  // is (anchor between its two anchors at the child's pivot) x (400, 200).
  struct Case {
    // Worked through for the last case: x runs from 0 to 1 and the pivot x is 1, giving 1 x 400 =
    // 400; both y anchors are 0.5, so y is 0.5 x 200 = 100 whatever the pivot.
    Vec2 anchorMin, anchorMax, pivot;
    Vec2 reference;  // the local position of anchored position (0, 0)
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}},
      {{0, 0}, {0, 0}, {1, 1}, {0, 0}},
      {{1, 1}, {1, 1}, {0.5f, 0.5f}, {400, 200}},
      {{0, 0}, {1, 1}, {0, 0}, {0, 0}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {200, 100}},
      {{0, 0.5f}, {1, 0.5f}, {1, 0}, {400, 100}},
  };
  Canvas* canvas = NewCanvas();
  ElementSpec parentSpec;
  parentSpec.size = {400, 200};
  // With the pivot at the corner, the parent's local origin is its bottom-left, so the expected
  // references are plain fractions of 400 x 200 with no half-size offset.
  parentSpec.pivot = {0, 0};
  RectTransform* parent = UiBuilder::CreateElement(scene(), "Parent", Root(canvas), parentSpec);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reference.x) + "," + std::to_string(c.reference.y));
    RectTransform* r = UiBuilder::CreateElement(scene(), "Child", &parent->gameObject());
    r->SetAnchors(c.anchorMin, c.anchorMax);
    r->SetPivot(c.pivot);
    // First direction: the anchored position is written last, after anchors and pivot, and the
    // local position must come out as the reference plus (30, -20).
    r->SetAnchoredPosition({30, -20});
    ExpectNear(r->anchoredPosition(), {30, -20});
    Vec3 local = r->transform().localPosition();
    ExpectNear({local.x, local.y}, c.reference + Vec2(30, -20));
    // Second direction: the transform is moved directly, bypassing the rectangle, and the anchored
    // position must follow as the offset from the reference, here (-5, 7). Depth has no anchor, so
    // z passes through as 3.
    r->transform().SetLocalPosition(Vec3(c.reference.x - 5, c.reference.y + 7, 3));
    ExpectNear(r->anchoredPosition(), {-5, 7});
    EXPECT_FLOAT_EQ(r->anchoredPosition3D().z, 3.0f);
  }
}

// The size of a stretched element is its anchors' span of the parent plus the size delta. A zero
// delta fills the canvas and (-100, -200) leaves it that much smaller. SetSize takes the wanted
// width and height instead, so on a 1080 wide canvas a width of 300 needs a delta of -780.
TEST_F(UiLayoutTest, StretchedSizeFollowsTheParentAndSetSizeGivesTheWidthAndHeight) {
  Canvas* canvas = NewCanvas();
  RectTransform* panel = UiBuilder::CreateStretched(scene(), "Panel", Root(canvas));
  ExpectNear(panel->rect().size(), canvas->canvasSize());
  panel->SetSizeDelta({-100, -200});
  ExpectNear(panel->rect().size(), canvas->canvasSize() - Vec2(100, 200));
  panel->SetSize({300, 50});
  EXPECT_NEAR(panel->width(), 300.0f, 1e-3f);
  EXPECT_NEAR(panel->height(), 50.0f, 1e-3f);
}

TEST_F(UiLayoutTest, CanvasScaleMapsTheReferenceLayoutOntoTheScreen) {
  using Mode = Canvas::ScaleMode;
  using Match = Canvas::ScreenMatchMode;
  struct Case {
    int width, height;
    ScreenInsets insets;
    Mode mode;
    Match match;
    float matchWidthOrHeight;
    float expected;
  };
  const ScreenInsets none;
  // Top and bottom take 47 + 34 = 81 pixels, so only the height of the safe area shrinks.
  const ScreenInsets notch{47, 0, 34, 0};
  const Case cases[] = {
      // Blended by the shares of width and height, for a 1080 x 2340 reference.
      {450, 975, none, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 450.0f / 1080},
      {1080, 2340, none, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 1.0f},
      {1080, 1170, none, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.0f, 1.0f},
      {1080, 1170, none, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1.0f, 0.5f},
      {1080, 1170, none, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f,
       std::sqrt(0.5f)},
      // The game's canvases: the smallest layout (1080 x 1920) whole in the safe area.
      {360, 640, none, Mode::ScaleWithScreenSize, Match::Expand, 0, 1.0f / 3.0f},
      {412, 915, none, Mode::ScaleWithScreenSize, Match::Expand, 0, 412.0f / 1080},
      {768, 1024, none, Mode::ScaleWithScreenSize, Match::Expand, 0, 1024.0f / 1920},
      {390, 844, notch, Mode::ScaleWithScreenSize, Match::Expand, 0, 390.0f / 1080},
      // A notch on a short screen: the safe area's height decides.
      {360, 640, notch, Mode::ScaleWithScreenSize, Match::Expand, 0, (640.0f - 81) / 1920},
      {800, 600, none, Mode::ConstantPixelSize, Match::Expand, 0.5f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " insets " +
                 std::to_string(c.insets.top));
    world.screen().SetSize(c.width, c.height);
    world.screen().SetSafeAreaInsets(c.insets);
    Canvas* canvas = NewCanvas();
    // The other cases keep the canvas's default reference, which the Expand expectations take to
    // be 1080 x 1920.
    if (c.match == Match::MatchWidthOrHeight) canvas->referenceResolution = {1080, 2340};
    canvas->screenMatchMode = c.match;
    canvas->matchWidthOrHeight = c.matchWidthOrHeight;
    canvas->scaleMode = c.mode;
    // Set for every case, though just the constant pixel size case may use it; the others would
    // miss their expected scale if it leaked in.
    canvas->scaleFactor = 2.0f;
    // No frame runs in this loop, so the scale has to be recomputed by hand after the fields
    // change.
    canvas->Refresh();
    EXPECT_NEAR(canvas->canvasScale(), c.expected, 1e-5f);
    // Canvas units times the scale give back the pixels: at scale 2 an 800 x 600 screen is a
    // canvas of 400 x 300.
    ExpectNear(canvas->canvasSize() * c.expected, Vec2(c.width, c.height), 1e-2f);
    // The canvas covers the whole screen, the insets too: its corners are the screen's, origin
    // bottom-left.
    Vec3 corners[4];
    canvas->GetWorldCorners(corners);
    ExpectNear({corners[0].x, corners[0].y}, {0, 0}, 1e-2f);
    ExpectNear({corners[2].x, corners[2].y}, Vec2(c.width, c.height), 1e-2f);
    scene().Destroy(&canvas->gameObject());
  }
}

// The button hangs 40 units inside the panel's top-right corner. Those 40 units are canvas units,
// so the gap in pixels is 40 times the scale, while the anchored position itself must not change.
TEST_F(UiLayoutTest, ScreenResizeKeepsElementsOnTheirAnchors) {
  Canvas* canvas = NewCanvas();
  RectTransform* panel = UiBuilder::CreateStretched(scene(), "Panel", Root(canvas));
  ElementSpec corner;
  corner.anchor = {1, 1};
  corner.pivot = {1, 1};
  corner.size = {120, 120};
  corner.anchoredPosition = {-40, -40};
  RectTransform* close = UiBuilder::CreateElement(scene(), "Close", &panel->gameObject(), corner);
  Step();
  // The canvas is not refreshed by hand here; the frame that follows has to notice the new size.
  // The scale doubles to 0.833, which puts the corner at about (866.7, 1916.7).
  world.screen().SetSize(900, 1950);  // twice the pixels, same shape
  Step();
  EXPECT_NEAR(canvas->canvasScale(), 900.0f / 1080.0f, 1e-5f);
  ExpectNear(close->anchoredPosition(), {-40, -40});
  Vec3 c[4];
  close->GetWorldCorners(c);
  float s = canvas->canvasScale();
  ExpectNear({c[2].x, c[2].y}, Vec2(900 - 40 * s, 1950 - 40 * s), 1e-2f);

  // Now the height decides, 1600 / 1920 against 1200 / 1080. The scale happens to stay 0.833, but
  // the canvas becomes 1440 x 1920 units, so the panel has to widen for the button to stay in the
  // corner.
  world.screen().SetSize(1200, 1600);  // another shape
  Step();
  close->GetWorldCorners(c);
  s = canvas->canvasScale();
  ExpectNear({c[2].x, c[2].y}, Vec2(1200 - 40 * s, 1600 - 40 * s), 1e-2f);
}

TEST_F(UiLayoutTest, ResizingAParentKeepsItsChildrensAnchoredPositions) {
  Canvas* canvas = NewCanvas();
  ElementSpec spec;
  spec.size = {400, 200};
  RectTransform* parent = UiBuilder::CreateElement(scene(), "Parent", Root(canvas), spec);
  ElementSpec right;
  right.anchor = {1, 0.5f};
  right.anchoredPosition = {-10, 0};
  RectTransform* child = UiBuilder::CreateElement(scene(), "Child", &parent->gameObject(), right);
  parent->SetSizeDelta({600, 200});
  ExpectNear(child->anchoredPosition(), {-10, 0});
  // The parent's right edge moves from 200 to 300 units off its centre, so the child goes from 190
  // to 300 - 10 = 290 in local space without being written to.
  ExpectNear(Vec2(child->transform().localPosition()), {290, 0});
}

TEST_F(UiLayoutTest, DrawListOrdersCanvasesThenTreeAndLeavesOutWhatIsNotShown) {
  // The canvas with the higher sorting order is made first, so a list in creation order would
  // fail.
  Canvas* front = NewCanvas(10);
  Canvas* back = NewCanvas(0);
  UiBuilder::CreateImage(scene(), "FrontImage", Root(front), {});
  RectTransform* panel = UiBuilder::CreateElement(scene(), "Panel", Root(back));
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  Image* first = UiBuilder::CreateImage(scene(), "First", &panel->gameObject(), {},
                                        Color(1, 0, 0, 0.8f), "img_first");
  UiBuilder::CreateText(scene(), "Label", &first->gameObject(), {}, "hello", 30);
  UiBuilder::CreateImage(scene(), "Hidden", &panel->gameObject(), {})
      ->gameObject()
      .SetActive(false);
  UiBuilder::CreateImage(scene(), "Disabled", &panel->gameObject(), {})->SetEnabled(false);
  UiBuilder::CreateImage(scene(), "Last", &panel->gameObject(), {});
  // The list is read after a frame, once the hierarchy and the active and enabled flags are final.
  Step();

  const auto& list = scene().System<UiLayer>().drawList();
  std::string names;
  for (const auto& item : list)
    names += item.rect->gameObject().name() + " ";
  // Within a canvas the order is parent, then its children, then the next sibling, so Label comes
  // between First and Last. The panel has no graphic and gets no entry; the inactive and the
  // disabled image are left out.
  EXPECT_EQ(names, "First Label Last FrontImage ");
  // The order values must rise strictly across the whole list, also where one canvas ends and the
  // next begins.
  for (std::size_t i = 1; i < list.size(); ++i)
    EXPECT_GT(list[i].order, list[i - 1].order);
  // The group's alpha multiplies the image's own: 0.5 x 0.8 = 0.4.
  EXPECT_FLOAT_EQ(list[0].opacity, 0.4f);
  EXPECT_EQ(dynamic_cast<Image*>(list[0].graphic)->sprite.name, "img_first");
  EXPECT_EQ(dynamic_cast<Text*>(list[1].graphic)->text, "hello");
  EXPECT_EQ(list[3].canvasSortingOrder, 10);
}

}  // namespace
}  // namespace meander::test
