#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/ui/UiLayer.h"

namespace meander {

Canvas::Layout Canvas::Compute() const {
  const Screen& screen = world().screen();
  Layout l;
  l.screenWidth = screen.width();
  l.screenHeight = screen.height();
  float w = static_cast<float>(std::max(l.screenWidth, 1));
  float h = static_cast<float>(std::max(l.screenHeight, 1));
  if (scaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0.0f ||
      referenceResolution.y <= 0.0f) {
    l.scale = scaleFactor > 0.0f ? scaleFactor : 1.0f;
  } else if (screenMatchMode == ScreenMatchMode::Expand) {
    // The safe area, not the whole screen: what the layout must hold has to fit where buttons
    // may go, and only backdrops reach under a notch.
    const ScreenRect safe = screen.safeArea();
    l.scale = std::max(
        std::min(safe.width / referenceResolution.x, safe.height / referenceResolution.y), 1e-4f);
  } else {
    float logW = std::log2(w / referenceResolution.x);
    float logH = std::log2(h / referenceResolution.y);
    l.scale = std::exp2(math::Lerp(logW, logH, matchWidthOrHeight));
  }
  l.size = Vec2(w, h) / l.scale;
  return l;
}

void Canvas::Apply(const Layout& layout) const {
  layout_ = layout;
  laidOut_ = true;
  Transform& t = transform();
  t.SetLocalPosition(Vec3(static_cast<float>(layout.screenWidth) * 0.5f,
                          static_cast<float>(layout.screenHeight) * 0.5f, 0.0f));
  t.SetLocalScale(Vec3(layout.scale, layout.scale, 1.0f));
}

Vec2 Canvas::ComputeSize() const {
  // Elements may be laid out while their scene is still being built, before Awake.
  if (!laidOut_) Apply(Compute());
  return layout_.size;
}

float Canvas::canvasScale() const {
  if (!laidOut_) Apply(Compute());
  return layout_.scale;
}

bool Canvas::Refresh() {
  Layout next = Compute();
  if (laidOut_ && next.screenWidth == layout_.screenWidth &&
      next.screenHeight == layout_.screenHeight && next.scale == layout_.scale) {
    return false;
  }
  if (!laidOut_) {
    Apply(next);
    return true;
  }
  // Keep every element where its anchors put it: record the anchored positions top-down, re-lay
  // the canvas out, then restore them parents first.
  struct Kept {
    RectTransform* rect;
    Vec3 anchored;
  };
  std::vector<Kept> kept;
  // Children are pushed in reverse so that they pop in order, and a parent pops before its
  // children are pushed. That gives `kept` the parents-first order the restore needs. Transforms
  // without a rectangle are not recorded but are still walked through.
  std::vector<Transform*> stack(transform().children().rbegin(), transform().children().rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (auto* r = t->gameObject().GetComponent<RectTransform>()) {
      kept.push_back({r, r->anchoredPosition3D()});
    }
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
      stack.push_back(*it);
  }
  Apply(next);
  for (const Kept& k : kept)
    k.rect->SetAnchoredPosition3D(k.anchored);
  return true;
}

void Canvas::Awake() {
  if (!laidOut_) Apply(Compute());
  scene().System<UiLayer>().AddCanvas(this);
}

void Canvas::OnDestroy() {
  if (UiLayer* layer = scene().FindSystem<UiLayer>()) layer->RemoveCanvas(this);
}

}  // namespace meander
