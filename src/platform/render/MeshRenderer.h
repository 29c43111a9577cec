#pragma once
// Draws a mesh at its object's pose, tinted by `color`; the moving bodies it belongs to cast a
// soft shadow when `castShadows` is on. Headless nothing is drawn, but the
// mesh still gives the object its rendered extent (RenderBounds).

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"

namespace meander {

class MeshRenderer : public Component {
 public:
  MeshRef mesh;
  Vec3 color{1.0f};
  /// Light of its own, as a fraction of its colour: lamps and glowing signs show in the dark.
  float emission = 0.0f;
  bool castShadows = true;

  /// The world box around the mesh at the object's current pose; empty without a mesh.
  Bounds worldBounds() const;
};

}  // namespace meander
