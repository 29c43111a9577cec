#include "platform/render/StillCopy.h"

#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace meander {

namespace {

// Whether the template shows `object`: it and every ancestor below the (inactive) build root are
// active.
bool Shown(const GameObject& object, const GameObject& root) {
  for (const Transform* t = &object.transform(); t && &t->gameObject() != &root; t = t->parent()) {
    if (!t->gameObject().activeSelf()) return false;
  }
  return true;
}

}  // namespace

GameObject* StillCopy::Make(Scene& scene, const Prefab& prefab, Vec3 position, Quat rotation,
                            std::string name) {
  GameObject* copy = scene.CreateObject(std::move(name));
  copy->transform().SetPositionAndRotation(position, rotation);
  copy->AddComponent<StillCopy>();
  if (!prefab || !prefab.entry()->build) return copy;

  // Built at the origin, so each renderer's world pose is its pose on the copy.
  Scene scratch(scene.world(), "(still copy)");
  GameObject* root = scratch.CreateObject(prefab.name());
  root->SetActive(false);
  prefab.entry()->build(*root);
  std::vector<MeshRenderer*> found;
  root->GetComponentsInChildren(found, true);
  for (MeshRenderer* r : found) {
    if (!r->enabled() || !Shown(r->gameObject(), *root)) continue;
    const Transform& from = r->transform();
    GameObject* part = scene.CreateObject(r->gameObject().name(), copy);
    part->transform().SetLocalPosition(from.position());
    part->transform().SetLocalRotation(from.rotation());
    part->transform().SetLocalScale(from.lossyScale());
    auto* look = part->AddComponent<MeshRenderer>();
    look->mesh = r->mesh;
    look->color = r->color;
    look->emission = r->emission;
    look->castShadows = r->castShadows;
  }
  return copy;
}

}  // namespace meander
