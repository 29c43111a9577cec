/*
 * Works out a centred size of the wanted shape from the parent's current rectangle and writes it
 * over the element's anchors, pivot, size and position, so values set there by hand do not last
 * past a fit.
 */
#include "platform/ui/AspectRatioFitter.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace meander {

bool AspectRatioFitter::Fit() {
  auto* rect = GetComponent<RectTransform>();
  // Written as a negation so that a NaN ratio is turned away along with zero and negative ones.
  if (!rect || !(aspectRatio > 0.0f)) return false;
  const Vec2 parent = rect->parentRect().size();
  if (parent.x <= 0.0f || parent.y <= 0.0f) return false;
  // Wider than the parent's shape: the width decides when fitting in, the height when covering.
  const bool wider = aspectRatio > parent.x / parent.y;
  // Ratio 2 in a 100 by 100 parent: fitting in gives 100 by 50, covering gives 200 by 100.
  const bool byWidth = wider == (aspectMode == AspectMode::FitInParent);
  const Vec2 size =
      byWidth ? Vec2(parent.x, parent.x / aspectRatio) : Vec2(parent.y * aspectRatio, parent.y);
  const Vec2 centre(0.5f);
  auto near = [](Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
  };
  if (rect->anchorMin() == centre && rect->anchorMax() == centre && rect->pivot() == centre &&
      near(rect->sizeDelta(), size) && near(rect->anchoredPosition(), Vec2(0.0f))) {
    return false;
  }
  // With both anchors on one point they span nothing, so the size delta is the full size.
  rect->SetAnchors(centre, centre);
  rect->SetPivot(centre);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(Vec2(0.0f));
  return true;
}

}  // namespace meander
