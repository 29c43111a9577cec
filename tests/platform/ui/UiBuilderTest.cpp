// The builders' shorthands: each way of writing an element's rectangle puts it where it says,
// labels and pictures let taps through to the control behind them unless told to take them, and
// a picture button carries its label and handler.

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiLayer.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Builds elements through the shorthands on a canvas made by the fixture, then checks their
// geometry, parts and taps. The rectangle test reads positions straight after creation. The other
// two run a frame with Step() and then call UiLayer::TapAt at an element's centre, which returns
// the control that took the tap or null. Handlers write to locals of the test, so a click is
// checked by what it recorded as well as by what TapAt returned.
class UiBuilderTest : public WorldTest {
 protected:
  UiBuilderTest() { canvas = UiBuilder::CreateCanvas(scene(), "Canvas"); }
  GameObject* root() { return &canvas->gameObject(); }
  UiLayer& layer() { return scene().System<UiLayer>(); }
  Vec2 CentreOf(Component* c) { return c->GetComponent<RectTransform>()->screenCenter(); }

  Canvas* canvas;
};

TEST_F(UiBuilderTest, EachWayOfWritingARectanglePutsTheElementWhereItSays) {
  // In a parent of 400 x 200 with its pivot at its centre, so the parent's edges are at x = ±200
  // and y = ±100 of its local space.
  struct Case {
    const char* how;
    ElementSpec spec;
    Vec2 centre;  // where the element's centre lands in the parent's local space
    Vec2 size;
  };
  // Worked by hand from the parent's edges. The bottom-right pivot case starts at the corner (200,
  // -100), moves by (-10, 10) to put the pivot at (190, -90), and the centre lies half a size left
  // and up of that, at (170, -70). The last ByCorner case counts from the top-left (-200, 100):
  // its left edge is at 100 and its top at -50, so its centre is (150, -75).
  const Case cases[] = {
      {"At: off the centre, y up", ElementSpec::At(30, -20, 100, 50), {30, -20}, {100, 50}},
      {"At from vectors", ElementSpec::At({-30, 20}, {60, 40}), {-30, 20}, {60, 40}},
      {"Anchored at the top-left corner",
       ElementSpec::Anchored({0, 1}, {50, -50}, {68, 68}),
       {-150, 50},
       {68, 68}},
      {"Anchored by its bottom-right pivot to the bottom-right corner",
       ElementSpec::Anchored({1, 0}, {-10, 10}, {40, 40}, {1, 0}),
       {170, -70},
       {40, 40}},
      {"ByCorner in the top-left corner",
       ElementSpec::ByCorner({400, 200}, {0, 0}, {100, 50}),
       {-150, 75},
       {100, 50}},
      {"ByCorner, y down, in the bottom-right corner",
       ElementSpec::ByCorner({400, 200}, {300, 150}, {100, 50}),
       {150, -75},
       {100, 50}},
  };
  RectTransform* parent =
      UiBuilder::CreateElement(scene(), "Parent", root(), ElementSpec::At(0, 0, 400, 200));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    RectTransform* r = UiBuilder::CreateElement(scene(), "Child", &parent->gameObject(), c.spec);
    // The local position is that of the pivot, so the rectangle's offset from the pivot has to be
    // added to reach the centre. With pivot (1, 0) and size 40, x runs from -40 to 0 and y from 0
    // to 40, which gives 190 - 40 + 20 = 170 and -90 + 0 + 20 = -70.
    const UiRect rect = r->rect();  // relative to the element's pivot
    const Vec3 pivot = r->transform().localPosition();
    EXPECT_NEAR(pivot.x + rect.x + rect.width * 0.5f, c.centre.x, 1e-3f);
    EXPECT_NEAR(pivot.y + rect.y + rect.height * 0.5f, c.centre.y, 1e-3f);
    EXPECT_NEAR(rect.width, c.size.x, 1e-3f);
    EXPECT_NEAR(rect.height, c.size.y, 1e-3f);
  }
}

TEST_F(UiBuilderTest, LabelsAndPicturesLetTapsThroughUnlessAPictureTakesThem) {
  std::vector<std::string> clicks;
  Button* button =
      UiBuilder::PictureButton(scene(), "btnUnder", root(), ElementSpec::At(0, 0, 300, 150),
                               "btn_wide_green", {}, [&clicks] { clicks.push_back("btnUnder"); });
  // The label and the picture have the button's exact rectangle and are later siblings, so both
  // lie in front of it at the point tapped below.
  Text* label = UiBuilder::Label(scene(), "txtOver", root(), ElementSpec::At(0, 0, 300, 150),
                                 "over", 30, Color(0, 0, 0, 1), TextAlignment::Right);
  Image* picture =
      UiBuilder::Picture(scene(), "imgOver", root(), ElementSpec::At(0, 0, 300, 150), "panel");
  Step();
  const Vec2 p = CentreOf(button);
  EXPECT_EQ(label->alignment, TextAlignment::Right);
  EXPECT_EQ(picture->sprite.name, "panel");
  EXPECT_EQ(layer().TapAt(p), button);

  // The last argument makes this picture take taps. It has no control to hand them to, so the tap
  // ends there with null and doesn't fall through to the button.
  Image* blocker = UiBuilder::Picture(scene(), "imgBlocker", root(),
                                      ElementSpec::At(0, 0, 300, 150), "panel", true);
  Step();
  EXPECT_EQ(layer().TapAt(p), nullptr);
  // One entry after two taps: the first reached the button through the label and picture, the
  // second was stopped.
  EXPECT_EQ(clicks, (std::vector<std::string>{"btnUnder"}));
  (void)blocker;
}

TEST_F(UiBuilderTest, APictureButtonCarriesItsLabelAndHandlerOnlyWhenGiven) {
  int clicks = 0;
  // The two buttons span x from -400 to -200 and from 200 to 400, so neither can take the other's
  // tap.
  Button* labelled =
      UiBuilder::PictureButton(scene(), "btnLabelled", root(), ElementSpec::At(-300, 0, 200, 100),
                               "btn_wide_orange", "Buy", [&clicks] { ++clicks; });
  // Leaves out label and handler and names no sprite. The button must still be hit by a tap, as
  // the check on TapAt below shows.
  Button* bare =
      UiBuilder::PictureButton(scene(), "btnBare", root(), ElementSpec::At(300, 0, 200, 100), "");
  Step();
  auto* text = labelled->gameObject().GetComponentInChildren<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->gameObject().name(), "Text");
  EXPECT_EQ(text->text, "Buy");
  EXPECT_EQ(labelled->GetComponent<Image>()->sprite.name, "btn_wide_orange");
  EXPECT_EQ(bare->gameObject().GetComponentInChildren<Text>(), nullptr);
  EXPECT_TRUE(bare->onClick.empty());

  EXPECT_EQ(layer().TapAt(CentreOf(labelled)), labelled);
  EXPECT_EQ(layer().TapAt(CentreOf(bare)), bare);
  // Both buttons were tapped, but the bare one has no handler to run, so the count stays at one.
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace meander::test
