/*
 * Walks an object's tree depth first and grows one world box by each live, enabled mesh renderer
 * it meets; the extent is that box's length on one axis.
 */
#include "platform/render/RenderBounds.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace meander {

namespace {
void Collect(const GameObject& o, Bounds& out) {
  // Ends the whole branch, so children of an inactive object add nothing; a disabled renderer, by
  // contrast, leaves its object's children counted.
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    if (c->IsDestroyed() || !c->enabled()) continue;
    if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) out.Encapsulate(r->worldBounds());
  }
  for (const Transform* child : o.transform().children())
    Collect(child->gameObject(), out);
}
}  // namespace

Bounds RenderedBounds(const GameObject& object) {
  Bounds b;
  Collect(object, b);
  return b;
}

float RenderedExtent(const GameObject& object, Axis axis) {
  Vec3 size = RenderedBounds(object).size();
  return axis == Axis::X ? size.x : (axis == Axis::Y ? size.y : size.z);
}

}  // namespace meander
