#pragma once
// The rectangle of a screen element, laid out in its parent's rectangle.
//
// Screen elements live in a pixel layer: the Transform of their object holds the world position
// in screen pixels (origin at the bottom-left, y up) and the local position relative to the
// parent's pivot. The rectangle adds anchors (a point or an area of the parent's rectangle, in
// fractions of it), a pivot (the point of the own rectangle that the position places, in
// fractions of it) and a size delta (the size beyond what the anchors span).
//
// The anchored position is the pivot's offset from the anchor point. It is not stored: it is read
// from the local position and written through it, so the two never disagree whichever is
// written. Changing a rectangle's size or anchors keeps its children's anchored positions (they
// follow their anchors), as does a change of the screen size (see Canvas).
//
// An element without a parent rectangle is laid out in the whole screen; an element under a
// parent that is not a screen element is laid out in an empty rectangle at the parent's origin.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

/// A rectangle: the corner with the smallest x and y, and the size.
struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  /// Sets both anchors; the element keeps its anchored position, and so do its children.
  void SetAnchors(Vec2 min, Vec2 max);
  void SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
  void SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }
  /// Moves the pivot; the element keeps its anchored position (so its rectangle moves).
  void SetPivot(Vec2 pivot);
  /// Sets the size delta; the children keep their anchored positions.
  void SetSizeDelta(Vec2 sizeDelta);
  /// Sets the width and height (the size delta is what the anchors do not span).
  void SetSize(Vec2 size);

  /// The pivot's offset from the anchor point, in the parent's local units.
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  /// The anchored position with the local z.
  Vec3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(Vec3 p);

  /// The own rectangle in local units, relative to the pivot.
  UiRect rect() const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  /// The rectangle of the parent this element is laid out in, relative to the parent's pivot.
  UiRect parentRect() const;
  /// The four corners in world (screen pixel) coordinates: bottom-left, top-left, top-right,
  /// bottom-right.
  void GetWorldCorners(Vec3 out[4]) const;
  /// True when the screen point `p` lies within the rectangle (rotation and scale included).
  bool ContainsScreenPoint(Vec2 p) const;
  /// The centre of the rectangle in screen pixels.
  Vec2 screenCenter() const;

  /// The rectangle of the parent, or nullptr when the parent is not a screen element.
  RectTransform* parentRectTransform() const;

 protected:
  /// The size the element has in its parent (a canvas computes its own from the screen).
  virtual Vec2 ComputeSize() const;

 private:
  Vec2 AnchorReference(const UiRect& parent) const;
  /// Runs `change` while keeping the anchored positions of the direct children.
  template <class F>
  void KeepingChildren(F&& change);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace meander
