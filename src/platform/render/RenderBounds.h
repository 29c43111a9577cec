#pragma once
// The space an object's rendered shape occupies in the world: the box around the meshes of its
// enabled renderers and those of its active descendants. Works headless.

#include "platform/render/Bounds.h"

namespace meander {

class GameObject;

enum class Axis { X, Y, Z };

/// World box around the object's and its descendants' meshes; empty when there are none.
Bounds RenderedBounds(const GameObject& object);
/// Length of RenderedBounds along a world axis, in world units (0 without meshes).
float RenderedExtent(const GameObject& object, Axis axis);

}  // namespace meander
