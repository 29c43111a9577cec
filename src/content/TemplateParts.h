#pragma once
// Small steps the template builders share: a child object, a mesh, a box collider, a light.

#include <string>

#include "platform/core/Math.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"

namespace meander {

class BoxCollider;
class GameObject;

namespace template_parts {

/// A child of `parent` at `local`.
GameObject* Child(GameObject& parent, const std::string& name, Vec3 local);
/// Draws `mesh` on `o`, tinted by `color`.
void AddMesh(GameObject& o, const MeshRef& mesh, Vec3 color = Vec3(1.0f));
BoxCollider* AddBox(GameObject& o, Vec3 size, Vec3 center, float friction = 0.6f);
Light* AddLight(GameObject& o, Light::Type type, Vec3 color, float intensity, float range);

}  // namespace template_parts
}  // namespace meander
