#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace meander {

Camera::View Camera::ReferenceView() const {
  const float tanV = std::tan(math::Clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * math::kDegToRad);
  const float tanH = tanV * kReferenceAspect;
  return {-tanH, tanH, -tanV, tanV};
}

Camera::View Camera::ViewFor(float width, float height, const ScreenRect& safe) const {
  const View ref = ReferenceView();
  width = std::max(width, 1.0f);
  height = std::max(height, 1.0f);
  ScreenRect s = safe;
  if (s.width <= 0.0f || s.height <= 0.0f) s = {0.0f, 0.0f, width, height};
  // Tangent units per pixel: the reference view as large as fits into the safe area.
  const float perPixel =
      std::max((ref.right - ref.left) / s.width, (ref.top - ref.bottom) / s.height);
  // Where the reference view's centre lies on the screen: centred across the safe area, and
  // down it by the anchor's share of the height the reference view leaves over.
  const float refHeightPx = (ref.top - ref.bottom) / perPixel;
  const float spare = s.height - refHeightPx;
  const float cx = s.x + s.width * 0.5f;
  const float cy = s.y + spare * math::Clamp(tallScreenAnchor, 0.0f, 1.0f) + refHeightPx * 0.5f;
  return {-cx * perPixel, (width - cx) * perPixel, -cy * perPixel, (height - cy) * perPixel};
}

Camera* Camera::FindMain(Scene& scene) {
  // Few cameras per scene; the first one usually is the main one.
  Camera* first = scene.FindFirst<Camera>();
  if (first && first->isMain && first->enabled()) return first;
  std::vector<Camera*> all;
  scene.FindAll(all);
  for (Camera* c : all) {
    if (c->isMain && c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace meander
