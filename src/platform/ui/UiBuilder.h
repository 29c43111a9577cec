#pragma once
// Shorthands for building screen elements in scene builders and in code: a canvas, plain
// elements, images, labels and buttons, each a new object under its parent with its rectangle
// set up. Positions and sizes are in the parent's layout units.

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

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

  /// `size`, centred at `position` from the parent's centre (y up).
  static ElementSpec At(Vec2 position, Vec2 size) { return {position, size}; }
  static ElementSpec At(float x, float y, float w, float h) { return At({x, y}, {w, h}); }
  /// Held at `anchor` of the parent, so it keeps to that edge or corner whatever the parent's
  /// size; `position` is the offset of its `pivot` from there.
  static ElementSpec Anchored(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = Vec2(0.5f)) {
    return {position, size, anchor, pivot};
  }
  /// Centred across at `x` from the parent's centre, and as far down the parent as a layout
  /// drawn for two heights puts it: its centre `fromTopShort` below the top of a parent
  /// `shortHeight` high and `fromTopTall` below the top of one `tallHeight` high, in proportion
  /// between and beyond. So a column laid out for the smallest and the reference screen spreads
  /// into any height instead of leaving the room it gains at one end.
  static ElementSpec Spread(float x, float shortHeight, float fromTopShort, float tallHeight,
                            float fromTopTall, Vec2 size) {
    const float a = (fromTopTall - fromTopShort) / (tallHeight - shortHeight);
    const float b = fromTopShort - a * shortHeight;
    return {{x, -b}, size, {0.5f, 1.0f - a}};
  }
  /// Placed by its top-left corner in a parent of `parentSize`, y down, as layouts drawn on
  /// paper give it; anchored at the parent's centre, where anchored and local positions agree.
  static ElementSpec ByCorner(Vec2 parentSize, Vec2 corner, Vec2 size) {
    return At({corner.x + size.x * 0.5f - parentSize.x * 0.5f,
               parentSize.y * 0.5f - (corner.y + size.y * 0.5f)},
              size);
  }
};

class UiBuilder {
 public:
  /// The smallest layout of the game's canvases, in their units (2.4 to a unit of the 450-wide
  /// reference screen the pictures are drawn for): a 9:16 phone's.
  static constexpr float kCanvasWidth = 1080.0f;
  static constexpr float kCanvasMinHeight = 1920.0f;

  /// A root canvas over the whole screen, laid out for a screen of at least kCanvasWidth x
  /// kCanvasMinHeight units fitted into its safe area (Canvas, Expand), so it grows into a
  /// taller or wider screen.
  static Canvas* CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0);
  /// An element covering the screen's safe area under `parent` (the canvas, or an element over
  /// the whole screen), or with `wholeScreen` the whole screen wherever `parent` is (SafeArea).
  static RectTransform* CreateSafeArea(Scene& scene, std::string name, GameObject* parent,
                                       bool wholeScreen = false);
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

  // The builders' everyday pieces. Labels and pictures let taps through to what lies behind
  // them unless told otherwise, so only the controls a player means to touch catch them.

  static Text* Label(Scene& scene, std::string name, GameObject* parent, const ElementSpec& spec,
                     std::string text, int fontSize, Color color,
                     TextAlignment alignment = TextAlignment::Center);
  static Image* Picture(Scene& scene, std::string name, GameObject* parent, const ElementSpec& spec,
                        std::string sprite, bool takesTaps = false);
  /// A button drawn as `sprite`, with `label` on it as CreateButton writes one, calling
  /// `onClick` (when given) when tapped.
  static Button* PictureButton(Scene& scene, std::string name, GameObject* parent,
                               const ElementSpec& spec, std::string sprite, std::string label = {},
                               std::function<void()> onClick = {});
};

}  // namespace meander
