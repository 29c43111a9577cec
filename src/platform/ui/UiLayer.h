#pragma once
// The screen layer of a scene: its canvases, the order in which their elements are drawn, and
// the taps.
//
// Each frame:
//   1. BeginFrame: canvases follow the screen size, then the fitters (LayoutFitter: the safe
//      areas, ...) lay their elements out (elements keep their anchored positions); the touches of
//      this frame and the scripted taps by element name are delivered to the controls (Selectable)
//      they hit.
//   2. LateUpdate: the draw list is rebuilt for the renderer: canvases by sorting order (then
//      creation order), within a canvas depth first in child order, so a later element is drawn
//      over an earlier one. Inactive objects and disabled graphics are left out.
//
// Taps are hit-tested front to back against the elements that take taps: active, visible (no
// CanvasGroup above them at opacity 0), not in a group that lets taps through, with a graphic
// that is a raycast target. The topmost such element under the finger gets the tap; it goes to
// the first control on it or above it, and nothing behind it sees the tap. A tap by name goes to
// the first active element of that name, unless another element in front of it covers its
// centre (then it is blocked, as a finger would be); failures are logged as warnings.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/SceneSystem.h"
#include "platform/system/Screen.h"

namespace meander {

class Canvas;
class LayoutFitter;
class Graphic;
class RectTransform;
class Selectable;
class GameObject;

class UiLayer : public SceneSystem {
 public:
  /// One element of the draw list, valid until the end of the frame.
  struct DrawItem {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    /// The graphic's colour opacity times its group opacity.
    float opacity = 1.0f;
    /// Position in the drawing order (higher is in front).
    int order = 0;
    int canvasSortingOrder = 0;
  };

  /// Something a player sees or can tap, as ListScreenElements finds it.
  struct ScreenElement {
    enum class Kind : std::uint8_t { Control, Text };
    Kind kind = Kind::Control;
    const GameObject* object = nullptr;
    /// The bounds of its rectangle in screen pixels (bottom-left origin, y up).
    ScreenRect rect;
    /// Texts: the height of a line in screen pixels.
    float textSize = 0.0f;
  };

  explicit UiLayer(Scene& scene);

  // Canvas side.
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  // Fitter side: fitted after the canvases, in the order they woke (parents first).
  void AddFitter(LayoutFitter* fitter);
  void RemoveFitter(LayoutFitter* fitter);

  /// The elements to draw this frame, back to front (rebuilt in LateUpdate).
  const std::vector<DrawItem>& drawList() const { return draw_; }
  /// Recomputes the element order and the draw list now.
  void Rebuild();

  /// The topmost element under `screenPoint` that takes taps, or nullptr.
  RectTransform* Raycast(Vec2 screenPoint);
  /// A press and release at `screenPoint`; returns the control that was tapped, or nullptr.
  Selectable* TapAt(Vec2 screenPoint);
  /// Taps the first active element named `name` as a finger would; false, logged, when there is
  /// none, it is covered, or nothing there reacts to taps.
  bool TapByName(std::string_view name);
  /// Whether TapByName would reach a control now (active, shown, not covered, interactable).
  bool CanTapByName(std::string_view name);
  /// What is on the screen now, to check a layout by: every control a finger could tap (active,
  /// shown, interactable, covered or not) and every text that shows, each at least partly on the
  /// screen, in drawing order.
  void ListScreenElements(std::vector<ScreenElement>& out);

  void BeginFrame() override;
  void LateUpdate() override;

 private:
  struct Node {
    RectTransform* rect = nullptr;
    float groupAlpha = 1.0f;
    bool takesTaps = false;
    bool groupBlocks = true;
    int order = 0;
    int subtreeEnd = 0;  // index of the last node under this one
  };
  struct Press {
    int fingerId = 0;
    Handle<Selectable> target;
  };

  void Visit(GameObject& object, float alpha, bool blocks, int sortingOrder);
  int HitNode(Vec2 p) const;
  static Selectable* ControlFor(GameObject& object);
  /// The control TapByName would tap and where, or nullptr with the reason in `why`.
  Selectable* FindTappable(std::string_view name, std::string* why, Vec2& centre);
  void HandleTouches();

  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<LayoutFitter*> fitters_;
  std::vector<Node> nodes_;
  std::vector<DrawItem> draw_;
  std::vector<Press> presses_;
};

}  // namespace meander
