// Taps on screen elements: hit-tested front to back, blocked by what lies in front, delivered by
// name from scripts, and the controls' value events (raised only when the value changes).

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiLayer.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Drives taps in by three routes: straight into UiLayer::TapAt, which acts at once; by element
// name through the input's RequestTap; and as finger touches through SetTouches. The last two take
// effect in the frame that Step() runs, so their helpers do both. Buttons made by CountingButton
// append their name to the shared click list, which lets a test check order and absence together.
// Tests of other controls record their value events in local lists in the same way.
class UiInputTest : public WorldTest {
 protected:
  UiInputTest() { canvas = UiBuilder::CreateCanvas(scene(), "Canvas"); }
  GameObject* root() { return &canvas->gameObject(); }
  static ElementSpec At(Vec2 pos, Vec2 size = {300, 150}) { return ElementSpec::At(pos, size); }
  // The name doubles as the button's label, so the button gets a text child that lies in front of
  // it. The handler copies the name, because the reference passed in may be gone by the time a
  // click comes. Without a parent the button goes under the fixture's canvas.
  Button* CountingButton(const std::string& name, Vec2 pos, GameObject* parent = nullptr) {
    Button* b = UiBuilder::CreateButton(scene(), name, parent ? parent : root(), At(pos), name);
    b->onClick.Add([this, name] { clicks.push_back(name); });
    return b;
  }
  UiLayer& layer() { return scene().System<UiLayer>(); }
  Vec2 CentreOf(Component* c) { return c->GetComponent<RectTransform>()->screenCenter(); }
  void ScriptTap(const std::string& name) {
    world.input().RequestTap(name);
    Step();
  }
  void Touch(int finger, Vec2 p, TouchPhase phase) {
    world.input().SetTouches({{finger, p, Vec2(0), phase}});
    Step();
  }

  Canvas* canvas;
  std::vector<std::string> clicks;
};

TEST_F(UiInputTest, TapGoesToTheFrontmostElementOnly) {
  // Two 300-wide buttons overlapping from x = 50 to 150; Front, the later sibling, is drawn over.
  CountingButton("Back", {0, 0});
  CountingButton("Front", {200, 0});
  // A canvas of a higher order lies in front of the first one.
  Canvas* overlay = UiBuilder::CreateCanvas(scene(), "Overlay", 5);
  CountingButton("Top", {-200, 0}, &overlay->gameObject());
  Step();
  // Turns an x in canvas units from the centre into a screen pixel at mid-height, since TapAt
  // takes screen pixels.
  auto screen = [this](float x) {
    return Vec2(world.screen().width() / 2.0f + x * canvas->canvasScale(),
                world.screen().height() / 2.0f);
  };
  // Back spans x from -150 to 150, Front from 50 to 350 and Top from -350 to -50. So 100 is shared
  // by Back and Front, 0 belongs to Back alone, and -100 is shared by Back and Top.
  layer().TapAt(screen(100));
  layer().TapAt(screen(0));
  layer().TapAt(screen(-100));  // Back lies under Top there
  EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back", "Top"}));
  EXPECT_EQ(layer().TapAt(Vec2(1, 1)), nullptr);  // nothing there
}

TEST_F(UiInputTest, WhatLiesInFrontBlocksUnlessItLetsTapsThrough) {
  Button* button = CountingButton("Button", {0, 0});
  Image* cover = UiBuilder::CreateImage(scene(), "Cover", root(), At({0, 0}, {600, 600}),
                                        Color(0, 0, 0, 0));  // invisible, still in front
  Step();
  Vec2 p = CentreOf(button);
  EXPECT_EQ(layer().TapAt(p), nullptr);

  struct Opening {
    const char* how;
    void (*apply)(Image&);
    void (*undo)(Image&);
  };
  // Each way of opening the cover comes with the step that undoes it, so one cover serves all the
  // cases. The two group cases add a CanvasGroup and must remove it again, or it would still be
  // there for the next case.
  const Opening openings[] = {
      {"not a raycast target", [](Image& i) { i.raycastTarget = false; },
       [](Image& i) { i.raycastTarget = true; }},
      {"group lets taps through",
       [](Image& i) { i.gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       [](Image& i) { i.scene().Destroy(i.GetComponent<CanvasGroup>()); }},
      {"group opacity 0", [](Image& i) { i.gameObject().AddComponent<CanvasGroup>()->alpha = 0; },
       [](Image& i) { i.scene().Destroy(i.GetComponent<CanvasGroup>()); }},
      {"inactive", [](Image& i) { i.gameObject().SetActive(false); },
       [](Image& i) { i.gameObject().SetActive(true); }},
  };
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.how);
    // No frame runs between the change and the tap, so the hit test has to see the new state at
    // once.
    o.apply(*cover);
    EXPECT_EQ(layer().TapAt(p), button);
    o.undo(*cover);
    Step();
    // Checks that the cover blocks again, so the next case can't pass because of an opening left
    // over from this one.
    EXPECT_EQ(layer().TapAt(p), nullptr);
  }
}

TEST_F(UiInputTest, LabelTapReachesItsButtonAndADisabledButtonSwallowsTheTap) {
  Button* behind = CountingButton("Behind", {0, 0});
  Button* front = CountingButton("Front", {0, 0});
  Step();
  Vec2 p = CentreOf(front);
  EXPECT_EQ(layer().Raycast(p)->gameObject().name(), "Text");  // the label is on top
  // The ray hits the label, but the tap goes to the button that the label belongs to.
  EXPECT_EQ(layer().TapAt(p), front);
  // A disabled button still takes up its place: the tap gives null and doesn't go on to Behind,
  // which has the same rectangle.
  front->interactable = false;
  EXPECT_EQ(layer().TapAt(p), nullptr);
  front->interactable = true;
  // The button's own flag is on again here, so it is the group alone that disables it.
  front->gameObject().AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_EQ(layer().TapAt(p), nullptr);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Front"}));
  (void)behind;
}

TEST_F(UiInputTest, ScriptedTapsByNameAsAFingerWould) {
  Button* retry = CountingButton("btnRetry", {0, 300});
  Button* hidden = CountingButton("btnHome", {0, -300});
  CountingButton("btnHome", {0, -600});
  hidden->gameObject().SetActive(false);  // the first *active* element of the name counts
  Step();
  ScriptTap("btnRetry");
  ScriptTap("btnHome");
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(retry->gameObject().activeSelf());

  logs.Clear();
  ScriptTap("btnMissing");
  EXPECT_TRUE(logs.Contains("tap on \"btnMissing\": no active screen element of that name"));

  // Spans y from 100 to 500 and so covers btnRetry, which spans 225 to 375. A tap by name must
  // then report what is in the way and click nothing, hence the unchanged count.
  UiBuilder::CreateImage(scene(), "Popup", root(), At({0, 300}, {800, 400}));
  Step();
  logs.Clear();
  ScriptTap("btnRetry");
  EXPECT_TRUE(logs.Contains("tap on \"btnRetry\": covered by \"Popup\""));
  EXPECT_EQ(clicks.size(), 2u);

  // Spans y from -75 to 75, clear of the popup's lower edge at 100. The tap therefore reaches the
  // picture itself and finds no control there.
  UiBuilder::CreateImage(scene(), "Picture", root(), At({0, 0}));
  Step();
  logs.Clear();
  ScriptTap("Picture");
  EXPECT_TRUE(logs.Contains("tap on \"Picture\": nothing there reacts to taps"));
}

TEST_F(UiInputTest, TouchClicksOnlyWhenLiftedOverTheSameButton) {
  Button* b = CountingButton("Button", {0, 0});
  Step();
  Vec2 p = CentreOf(b);
  // Touching down presses the button but doesn't click yet; the click waits for the finger to
  // lift.
  Touch(1, p, TouchPhase::Began);
  EXPECT_TRUE(b->pressed());
  EXPECT_TRUE(clicks.empty());
  Touch(1, p + Vec2(5, 0), TouchPhase::Moved);
  Touch(1, p + Vec2(5, 0), TouchPhase::Ended);
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(clicks.size(), 1u);

  // The finger goes down on the button but lifts near the screen's corner, which must release the
  // button without adding a click.
  Touch(2, p, TouchPhase::Began);
  Touch(2, Vec2(2, 2), TouchPhase::Moved);
  Touch(2, Vec2(2, 2), TouchPhase::Ended);  // slid off: no click
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiInputTest, ControlsRaiseTheirChangeOnlyWhenTheValueChanges) {
  std::vector<std::string> events;
  auto* toggleImg = UiBuilder::CreateImage(scene(), "Toggle", root(), At({0, 600}));
  auto* check = UiBuilder::CreateImage(scene(), "Check", &toggleImg->gameObject(), At({0, 0}));
  auto* toggle = toggleImg->gameObject().AddComponent<Toggle>();
  toggle->graphic = check;
  toggle->onValueChanged.Add([&](bool on) { events.push_back(on ? "toggle on" : "toggle off"); });

  auto* sliderImg = UiBuilder::CreateImage(scene(), "Slider", root(), At({0, 200}, {400, 60}));
  auto* slider = sliderImg->gameObject().AddComponent<Slider>();
  slider->onValueChanged.Add([&](float v) { events.push_back("slider " + std::to_string(v)); });

  Step();
  // The toggle starts off, so this raises nothing, and neither does the second of the two calls
  // with true. The tap further down flips it off, and the check mark's enabled state follows.
  toggle->SetIsOn(false);
  toggle->SetIsOn(true);
  toggle->SetIsOn(true);
  EXPECT_TRUE(check->enabled());
  layer().TapAt(CentreOf(toggle));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->enabled());
  // Changes the state silently; the expected list has no second "toggle on".
  toggle->SetIsOnWithoutNotify(true);

  // The slider starts at 0 in a range of 0 to 1, so this is no change. The 5 is clamped to 1 and
  // raises an event, and the 1 after it doesn't. Widening the range and asking for whole numbers
  // leave the value at 1, so they are silent too, and 2.4 then becomes 2.
  slider->SetValue(0.0f);
  slider->SetValue(5.0f);  // clamped to the maximum
  slider->SetValue(1.0f);
  slider->SetRange(0.0f, 10.0f);
  slider->SetWholeNumbers(true);
  slider->SetValue(2.4f);
  // A tap along the slider sets the same fraction of its range.
  Vec3 c[4];
  // Corner 0 is the bottom-left, 1 the top-left and 3 the bottom-right. The tap lies 78% of the
  // way along at mid-height, and 0.78 of the range 0 to 10 is 7.8.
  sliderImg->rectTransform()->GetWorldCorners(c);
  layer().TapAt({c[0].x + (c[3].x - c[0].x) * 0.78f, (c[0].y + c[1].y) / 2});
  EXPECT_FLOAT_EQ(slider->value(), 8.0f);  // 7.8 rounded to a whole number

  EXPECT_EQ(events, (std::vector<std::string>{"toggle on", "toggle off", "slider 1.000000",
                                              "slider 2.000000", "slider 8.000000"}));
}

TEST_F(UiInputTest, DropdownListOpensOnTapAndAnItemChoosesItsIndex) {
  auto* img = UiBuilder::CreateImage(scene(), "Quality", root(), At({0, 0}, {400, 100}));
  auto* caption = UiBuilder::CreateText(scene(), "Label", &img->gameObject(), At({0, 0}), "");
  auto* drop = img->gameObject().AddComponent<Dropdown>();
  drop->options = {"Low", "Medium", "High"};
  drop->captionText = caption;
  std::vector<int> changes;
  drop->onValueChanged.Add([&](int v) { changes.push_back(v); });
  Step();
  EXPECT_EQ(caption->text, "Low");
  // Index 0 is already chosen, so no change is recorded; the clamped 7 records 2.
  drop->SetValue(0);
  drop->SetValue(7);  // clamped to the last option
  EXPECT_EQ(drop->value(), 2);

  ScriptTap("Quality");
  ASSERT_TRUE(drop->isExpanded());
  // Items are named by their index counted from 0, so this one is "Medium". The element is there
  // to tap because the list is open, which is why the check before it is an ASSERT.
  ScriptTap("Item 1");
  EXPECT_FALSE(drop->isExpanded());
  EXPECT_EQ(drop->value(), 1);
  EXPECT_EQ(caption->text, "Medium");

  ScriptTap("Quality");
  layer().TapAt(Vec2(5, 5));  // outside the list: closes it, changes nothing
  Step();
  EXPECT_FALSE(drop->isExpanded());
  EXPECT_EQ(changes, (std::vector<int>{2, 1}));
}

TEST_F(UiInputTest, InputFieldFocusesOnTapAndSubmitsOnReturn) {
  auto* img = UiBuilder::CreateImage(scene(), "Cheats", root(), At({0, 0}, {600, 100}));
  auto* label = UiBuilder::CreateText(scene(), "Text", &img->gameObject(), At({0, 0}), "");
  auto* field = img->gameObject().AddComponent<InputField>();
  field->textComponent = label;
  // The limit counts bytes, not characters: "café" takes 5 of the 6, leaving room for one letter
  // of "xyz".
  field->characterLimit = 6;
  std::vector<std::string> changed, submitted;
  field->onValueChanged.Add([&](const std::string& t) { changed.push_back(t); });
  field->onEndEdit.Add([&](const std::string& t) { submitted.push_back(t); });
  Step();

  field->AppendText("ignored");  // not focused
  ScriptTap("Cheats");
  EXPECT_TRUE(field->isFocused());
  field->AppendText("caf\xc3\xa9");  // "café", 5 bytes
  field->AppendText("xyz");          // cut at 6 bytes
  field->SetText("caf\xc3\xa9x");    // the same text: no event
  field->Backspace();
  field->Backspace();  // the whole two-byte character goes
  EXPECT_EQ(label->text, "caf");
  // Return ends the edit in the next frame: the field loses focus and hands over its final text
  // once.
  world.input().TapKey(Key::Return);
  Step();
  EXPECT_FALSE(field->isFocused());
  // Four entries for six edits: the text appended without focus and the SetText to an equal string
  // left none.
  EXPECT_EQ(changed,
            (std::vector<std::string>{"caf\xc3\xa9", "caf\xc3\xa9x", "caf\xc3\xa9", "caf"}));
  EXPECT_EQ(submitted, (std::vector<std::string>{"caf"}));
  // The text is 7 bytes long, and a plain cut at 6 would leave half of the two-byte character. The
  // field isn't focused here, which stops AppendText but not SetText.
  field->SetText("abcde\xc3\xa9");  // the limit falls inside the last character: it is left out
  EXPECT_EQ(field->text(), "abcde");
}

}  // namespace
}  // namespace meander::test
