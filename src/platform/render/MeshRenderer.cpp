/*
 * Moves the shared mesh's own-axes box into world space anew on each call.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"

namespace meander {

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return Bounds();
  return mesh->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace meander
