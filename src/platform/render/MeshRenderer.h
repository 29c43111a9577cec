#pragma once
// Draws a mesh at its object's pose, tinted by `color`. Headless nothing is drawn, but the
// mesh still gives the object its rendered extent (RenderBounds).

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"

namespace meander {

class MeshRenderer : public Component {
 public:
  MeshRef mesh;
  Vec3 color{1.0f};
  bool castShadows = true;

  /// The world box around the mesh at the object's current pose; empty without a mesh.
  Bounds worldBounds() const;
};

}  // namespace meander
