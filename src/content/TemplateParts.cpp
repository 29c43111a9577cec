#include "content/TemplateParts.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace meander::template_parts {

GameObject* Child(GameObject& parent, const std::string& name, Vec3 local) {
  GameObject* o = parent.scene().CreateObject(name, &parent);
  o->transform().SetLocalPosition(local);
  return o;
}

void AddMesh(GameObject& o, const MeshRef& mesh, Vec3 color) {
  auto* r = o.AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->color = color;
}

BoxCollider* AddBox(GameObject& o, Vec3 size, Vec3 center, float friction) {
  auto* c = o.AddComponent<BoxCollider>();
  c->size = size;
  c->center = center;
  c->friction = friction;
  return c;
}

Light* AddLight(GameObject& o, Light::Type type, Vec3 color, float intensity, float range) {
  auto* l = o.AddComponent<Light>();
  l->type = type;
  l->color = color;
  l->intensity = intensity;
  l->range = range;
  return l;
}

}  // namespace meander::template_parts
