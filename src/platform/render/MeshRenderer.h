#pragma once
// Draws a mesh at its object's pose, tinted by `color`, out to `drawDistance` from the camera;
// the moving bodies it belongs to cast a soft shadow when `castShadows` is on. Headless nothing is
// drawn, but the mesh still gives the object its rendered extent (RenderBounds).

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
  /// Beyond this distance from the camera (to the nearest of its mesh's bounding sphere) it is
  /// left out of the frame: small things too far away to make out. 0 draws it as far as the fog
  /// lets anything be seen.
  float drawDistance = 0.0f;

  /// The world box around the mesh at the object's current pose; empty without a mesh.
  Bounds worldBounds() const;
};

}  // namespace meander
