/*
 * Builds one static screen from hard-coded positions, sizes and sprite names, with no component of
 * its own to update it afterwards. Registration hands the scene registry a builder function, which
 * fills whatever scene it is given. The builder makes the camera and canvas first, because the
 * other elements hang from the canvas's object, either directly or through the panel or the faded
 * group. Those parents matter when moving things: panel contents use offsets within the panel,
 * while the size samples and the bottom row are placed on the canvas.
 */
#include "content/UiGallery.h"

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

namespace meander {

namespace {

void Build(Scene& scene) {
  scene.CreateObject("Main Camera");
  Canvas* canvas = UiBuilder::CreateCanvas(scene, "Canvas");
  GameObject* root = &canvas->gameObject();
  RectTransform* bg = UiBuilder::CreateStretched(scene, "imgBackground", root);
  bg->gameObject().AddComponent<Image>()->sprite.name = "bg_title";

  // A panel stretched well past its nominal size: its corners must stay crisp.
  Image* panel = UiBuilder::CreateImage(scene, "imgPanel", root,
                                        ElementSpec::At({0, 250}, {860, 1000}), Color(), "panel");
  GameObject* p = &panel->gameObject();
  // The offset of 500 is half the panel's height of 1000, so resizing the panel calls for a new
  // offset here and for the title at 515.
  UiBuilder::CreateImage(scene, "imgRibbon", p, ElementSpec::At({0, 500}, {768, 202}), Color(),
                         "ribbon_blue");
  Text* title = UiBuilder::CreateText(scene, "txtTitle", p, ElementSpec::At({0, 515}, {700, 120}),
                                      "PAUSED", 72, Color(1, 1, 1, 1));
  title->font = "bold";
  const char* round[] = {"btn_resume", "btn_retry", "btn_home"};
  for (int i = 0; i < 3; ++i) {
    // The centres fall at x = -260, 0 and 260; with buttons 230 wide, that leaves gaps of 30.
    Button* b = UiBuilder::CreateButton(
        scene, round[i], p,
        ElementSpec::At({-260.0f + 260.0f * static_cast<float>(i), 230}, {230, 230}), "", Color(),
        round[i]);
    // No matching release follows, so the middle button stays in its pressed look.
    if (i == 1) b->OnPointerDown(Vec2(0.0f));  // held down: darker and smaller
  }
  Image* oldman = UiBuilder::CreateImage(
      scene, "imgOldman", p, ElementSpec::At({-200, -120}, {360, 260}), Color(), "img_oldman_2");
  oldman->preserveAspect = true;
  UiBuilder::CreateImage(scene, "imgBalloon", p, ElementSpec::At({170, -120}, {420, 170}), Color(),
                         "img_comment_balloon");
  UiBuilder::CreateText(scene, "txtComment", p, ElementSpec::At({185, -110}, {360, 120}),
                        "Not bad for a rookie!", 30, Color(0.13f, 0.16f, 0.24f, 1));
  Button* next =
      UiBuilder::CreateButton(scene, "btnNext", p, ElementSpec::At({0, -380}, {620, 190}), "NEXT",
                              Color(), "btn_wide_green");
  // The caption is looked up by its child name; if none is found, the button simply keeps the
  // builder's styling.
  if (auto* label = next->gameObject().transform().Find("Text")) {
    auto* t = label->gameObject().GetComponent<Text>();
    t->color = Color(1, 1, 1, 1);
    t->font = "bold";
    t->fontSize = 64;
  }

  // Text from small to large, left, centred and right.
  const int sizes[] = {24, 40, 64, 96};
  for (int i = 0; i < 4; ++i) {
    // Rows step down by their own height of 120, giving y = -330, -450, -570 and -690, so even the
    // 96 unit sample has its own band.
    Text* t = UiBuilder::CreateText(
        scene, "txtSize" + std::to_string(sizes[i]), root,
        ElementSpec::At({0, -330.0f - 120.0f * static_cast<float>(i)}, {1000, 120}),
        std::to_string(sizes[i]) + " units: Meander 0123", sizes[i], Color(0.1f, 0.12f, 0.2f, 1));
    t->alignment =
        i == 1 ? TextAlignment::Left : (i == 2 ? TextAlignment::Right : TextAlignment::Center);
  }
  // Half faded as a group, and a picture turned a little.
  RectTransform* faded =
      UiBuilder::CreateElement(scene, "grpFaded", root, ElementSpec::At({-300, -840}, {300, 200}));
  // The fade is set on the parent alone; the picture below keeps its own colour.
  faded->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  UiBuilder::CreateImage(scene, "imgFaded", &faded->gameObject(),
                         ElementSpec::At({0, 0}, {300, 200}), Color(), "btn_wide_orange");
  Image* turned = UiBuilder::CreateImage(
      scene, "imgTurned", root, ElementSpec::At({300, -840}, {200, 200}), Color(), "img_loading");
  turned->transform().SetLocalRotation(math::Euler(0, 0, 30));
}

}  // namespace

void UiGallery::Register(World& world) {
  world.scenes().Register("UiGallery", Build);
}

}  // namespace meander
