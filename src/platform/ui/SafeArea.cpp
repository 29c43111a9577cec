/*
 * Turns a screen area into fractions of the parent's rectangle and sets them as the element's
 * anchors, with no size delta or offset left over. Area and parent are both measured in screen
 * pixels, so the canvas scale cancels out.
 */
#include "platform/ui/SafeArea.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace meander {

namespace {

bool Near(Vec2 a, Vec2 b) {
  return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f;
}

}  // namespace

bool SafeArea::Fit() {
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return false;
  const Screen& screen = world().screen();
  const ScreenRect area = wholeScreen ? ScreenRect{0.0f, 0.0f, static_cast<float>(screen.width()),
                                                   static_cast<float>(screen.height())}
                                      : screen.safeArea();
  // The parent's rectangle in screen pixels (the screen itself for an element at the root).
  Vec2 low(0.0f);
  Vec2 high(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
  if (RectTransform* parent = rect->parentRectTransform()) {
    Vec3 c[4];
    parent->GetWorldCorners(c);
    // Opposite corners, bottom-left and top-right, describe the parent fully only while it is not
    // rotated.
    low = Vec2(c[0]);
    high = Vec2(c[2]);
  }
  const Vec2 span = high - low;
  if (span.x <= 0.0f || span.y <= 0.0f) return false;
  // Fractions may leave 0 to 1: a parent from x 100 to 900 on a 1000 pixel wide screen, covering
  // the whole screen, gets -0.125 and 1.125.
  const Vec2 min = (Vec2(area.x, area.y) - low) / span;
  const Vec2 max = (Vec2(area.x + area.width, area.y + area.height) - low) / span;
  if (Near(rect->anchorMin(), min) && Near(rect->anchorMax(), max) &&
      Near(rect->pivot(), Vec2(0.5f)) && Near(rect->sizeDelta(), Vec2(0.0f)) &&
      Near(rect->anchoredPosition(), Vec2(0.0f))) {
    return false;
  }
  rect->SetAnchors(min, max);
  rect->SetPivot(Vec2(0.5f));
  rect->SetSizeDelta(Vec2(0.0f));
  rect->SetAnchoredPosition(Vec2(0.0f));
  return true;
}

}  // namespace meander
