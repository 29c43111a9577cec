#pragma once
// The root of a tree of screen elements: a rectangle covering the whole screen, laid out in
// reference units that a canvas scale maps onto screen pixels.
//
// With ScaleWithScreenSize (the default) the layout is made for `referenceResolution` (a portrait
// phone screen) and scaled to the screen. With the screen match mode MatchWidthOrHeight the scale
// blends the width ratio and the height ratio (in log space) by `matchWidthOrHeight` (0 follows
// the width, 1 the height); with Expand the reference resolution is the smallest layout, fitted
// whole into the screen's safe area, so the layout is never smaller than it either way and grows
// into the rest of the screen (the game's canvases, see UiBuilder::CreateCanvas). With
// ConstantPixelSize the scale is `scaleFactor`. The canvas sits at the screen's centre with its
// pivot there and covers the whole screen; its children's world positions are screen pixels.
//
// A canvas must be a root object. Canvases are drawn in `sortingOrder` (then creation order), so
// a canvas with a higher order lies in front and gets taps first. When the screen size changes,
// the screen layer re-lays the canvas out and every element keeps its anchored position.

#include "platform/ui/RectTransform.h"

namespace meander {

class Canvas : public RectTransform {
 public:
  enum class ScaleMode { ScaleWithScreenSize, ConstantPixelSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  Vec2 referenceResolution{1080.0f, 2340.0f};
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1.0f;
  int sortingOrder = 0;

  /// Screen pixels per layout unit.
  float canvasScale() const;
  /// The canvas size in layout units (the screen size divided by the scale).
  Vec2 canvasSize() const { return ComputeSize(); }
  /// Re-reads the screen size, its safe area and the scale settings and lays the canvas out
  /// again, keeping the anchored positions of every element under it. Returns whether anything
  /// changed.
  bool Refresh();

  void Awake() override;
  void OnDestroy() override;

 protected:
  Vec2 ComputeSize() const override;

 private:
  struct Layout {
    int screenWidth = 0;
    int screenHeight = 0;
    float scale = 1.0f;
    Vec2 size{0.0f};
  };
  Layout Compute() const;
  void Apply(const Layout& layout) const;

  mutable bool laidOut_ = false;
  mutable Layout layout_;
};

}  // namespace meander
