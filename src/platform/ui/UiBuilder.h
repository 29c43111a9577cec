#pragma once
// Shorthands for building screen elements in scene builders and in code: a canvas, plain
// elements, images, labels and buttons, each a new object under its parent with its rectangle
// set up. Positions and sizes are in the parent's layout units.

#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"

namespace meander {

class Scene;
class GameObject;
class Canvas;
class RectTransform;
class Image;
class Text;
class Button;

struct ElementSpec {
  Vec2 anchoredPosition{0.0f};
  Vec2 size{100.0f, 100.0f};
  /// Both anchors at this point of the parent (the centre by default).
  Vec2 anchor{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
};

class UiBuilder {
 public:
  /// A root canvas laid out for the default portrait reference size.
  static Canvas* CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0);
  /// An empty element under `parent`.
  static RectTransform* CreateElement(Scene& scene, std::string name, GameObject* parent,
                                      const ElementSpec& spec = {});
  /// An element covering its parent's whole rectangle, whatever its size.
  static RectTransform* CreateStretched(Scene& scene, std::string name, GameObject* parent);
  static Image* CreateImage(Scene& scene, std::string name, GameObject* parent,
                            const ElementSpec& spec, Color color = {1, 1, 1, 1},
                            std::string sprite = {});
  static Text* CreateText(Scene& scene, std::string name, GameObject* parent,
                          const ElementSpec& spec, std::string text, int fontSize = 40,
                          Color color = {0, 0, 0, 1});
  /// An image with a button on it and, when `label` is not empty, a label named "Text" filling it.
  static Button* CreateButton(Scene& scene, std::string name, GameObject* parent,
                              const ElementSpec& spec, std::string label = {},
                              Color color = {1, 1, 1, 1}, std::string sprite = {});
};

}  // namespace meander
