/*
 * Assembles screen elements in code, each as a new object with a rectangle and, where needed, a
 * drawing or control component. CreateElement and CreateStretched make the object and place it;
 * images, texts and buttons build on them, and Label, Picture and PictureButton wrap those with
 * settings for alignment, tint and taps. Each function returns a component of the new object,
 * whose gameObject() can be the parent of the next call. Build from the top down, canvas first,
 * because an element is laid out in its parent's rectangle.
 */
#include "platform/ui/UiBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"

namespace meander {

Canvas* UiBuilder::CreateCanvas(Scene& scene, std::string name, int sortingOrder) {
  GameObject* obj = scene.CreateObject(std::move(name));
  auto* canvas = obj->AddComponent<Canvas>();
  canvas->screenMatchMode = Canvas::ScreenMatchMode::Expand;
  canvas->referenceResolution = Vec2(kCanvasWidth, kCanvasMinHeight);
  canvas->sortingOrder = sortingOrder;
  // A canvas keeps its computed layout, so fields changed after a first layout count only once it
  // is refreshed. Doing it here gives children the right size to be laid out in.
  canvas->Refresh();
  return canvas;
}

RectTransform* UiBuilder::CreateSafeArea(Scene& scene, std::string name, GameObject* parent,
                                         bool wholeScreen) {
  RectTransform* rect = CreateStretched(scene, std::move(name), parent);
  auto* area = rect->gameObject().AddComponent<SafeArea>();
  // Must be set before the fit below, which reads it to choose the area.
  area->wholeScreen = wholeScreen;
  // Now, not only when it wakes: what is built under it next is laid out in it.
  area->Fit();
  return rect;
}

RectTransform* UiBuilder::CreateElement(Scene& scene, std::string name, GameObject* parent,
                                        const ElementSpec& spec) {
  GameObject* obj = scene.CreateObject(std::move(name), parent);
  auto* rect = obj->AddComponent<RectTransform>();
  // A single anchor point makes the size delta the element's whole size. The position is then the
  // pivot's offset from that point: anchor and pivot (0, 1) with position (20, -30) put the
  // top-left corner 20 units right of and 30 below the parent's.
  rect->SetAnchors(spec.anchor, spec.anchor);
  rect->SetPivot(spec.pivot);
  rect->SetSizeDelta(spec.size);
  rect->SetAnchoredPosition(spec.anchoredPosition);
  return rect;
}

RectTransform* UiBuilder::CreateStretched(Scene& scene, std::string name, GameObject* parent) {
  GameObject* obj = scene.CreateObject(std::move(name), parent);
  auto* rect = obj->AddComponent<RectTransform>();
  rect->SetAnchors(Vec2(0.0f), Vec2(1.0f));
  // The size delta starts at 100 by 100, which with these anchors would make the element 100 units
  // wider and taller than its parent.
  rect->SetSizeDelta(Vec2(0.0f));
  rect->SetAnchoredPosition(Vec2(0.0f));
  return rect;
}

Image* UiBuilder::CreateImage(Scene& scene, std::string name, GameObject* parent,
                              const ElementSpec& spec, Color color, std::string sprite) {
  RectTransform* rect = CreateElement(scene, std::move(name), parent, spec);
  auto* image = rect->gameObject().AddComponent<Image>();
  image->color = color;
  image->sprite.name = std::move(sprite);
  return image;
}

Text* UiBuilder::CreateText(Scene& scene, std::string name, GameObject* parent,
                            const ElementSpec& spec, std::string text, int fontSize, Color color) {
  // Alignment and tap handling stay at their defaults, centred and taking taps; Label changes
  // both.
  RectTransform* rect = CreateElement(scene, std::move(name), parent, spec);
  auto* label = rect->gameObject().AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  return label;
}

Button* UiBuilder::CreateButton(Scene& scene, std::string name, GameObject* parent,
                                const ElementSpec& spec, std::string label, Color color,
                                std::string sprite) {
  // The image and the button share one object, so the picture's rectangle is also the area that
  // takes the tap.
  Image* image = CreateImage(scene, std::move(name), parent, spec, color, std::move(sprite));
  GameObject& obj = image->gameObject();
  if (!label.empty()) {
    // The caption is a child filling the button. It takes taps too, but the screen layer walks up
    // from it and finds the button.
    RectTransform* textRect = CreateStretched(scene, "Text", &obj);
    auto* text = textRect->gameObject().AddComponent<Text>();
    text->text = std::move(label);
    text->color = Color(0, 0, 0, 1);
    // Half the button's height, cut to a whole number: a height of 75 gives 37.
    text->fontSize = static_cast<int>(spec.size.y * 0.5f);
  }
  return obj.AddComponent<Button>();
}

Text* UiBuilder::Label(Scene& scene, std::string name, GameObject* parent, const ElementSpec& spec,
                       std::string text, int fontSize, Color color, TextAlignment alignment) {
  Text* label = CreateText(scene, std::move(name), parent, spec, std::move(text), fontSize, color);
  label->alignment = alignment;
  // Lets a tap on the words reach whatever lies behind them.
  label->raycastTarget = false;
  return label;
}

Image* UiBuilder::Picture(Scene& scene, std::string name, GameObject* parent,
                          const ElementSpec& spec, std::string sprite, bool takesTaps) {
  // White leaves the picture's own colours untinted.
  Image* image =
      CreateImage(scene, std::move(name), parent, spec, Color(1, 1, 1, 1), std::move(sprite));
  image->raycastTarget = takesTaps;
  return image;
}

Button* UiBuilder::PictureButton(Scene& scene, std::string name, GameObject* parent,
                                 const ElementSpec& spec, std::string sprite, std::string label,
                                 std::function<void()> onClick) {
  Button* button = CreateButton(scene, std::move(name), parent, spec, std::move(label),
                                Color(1, 1, 1, 1), std::move(sprite));
  // An empty function is not added, since calling one throws std::bad_function_call.
  if (onClick) button->onClick.Add(std::move(onClick));
  return button;
}

}  // namespace meander
