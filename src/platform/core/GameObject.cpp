/*
 * Keeps an object's active state, destroyed marks and components in step with its scene and its
 * children. The effective active state is cached: a change of the own flag or of the parent
 * recomputes it and passes it down the tree. Destruction marks a whole tree first, and the
 * destructor releases the memory separately.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace meander {

GameObject::GameObject(Scene& scene, std::string name, std::uint64_t serial)
    : scene_(&scene), name_(std::move(name)), serial_(serial), transform_(*this) {}

GameObject::~GameObject() {
  MarkDestroyed();
  // Components go first, while the transform they reach through this object is still attached.
  components_.clear();
  transform_.DetachAll();
}

World& GameObject::world() const {
  return scene_->world();
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  scene_->OnTagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
  // A destroyed object only records the flag and runs no handlers.
  if (active == activeSelf_ || IsDestroyed()) {
    activeSelf_ = active;
    return;
  }
  activeSelf_ = active;
  PropagateActive();
}

void GameObject::OnParentChanged() {
  PropagateActive();
}

void GameObject::PropagateActive() {
  Transform* parent = transform_.parent();
  bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
  bool now = activeSelf_ && parentActive;
  // Stops the walk where nothing changes: switching off a child whose parent is already off leaves
  // it at false, so no handler runs twice.
  if (now == activeInHierarchy_) return;
  // Stored before the children are visited, since each reads its parent's value.
  activeInHierarchy_ = now;
  scene_->BumpStructure();
  if (now) {
    scene_->OnObjectActivated(*this);
  } else {
    scene_->OnObjectDeactivated(*this);
  }
  // Children follow; a handler above may have re-parented them, so walk a copy.
  auto children = transform_.children();
  for (Transform* c : children)
    c->gameObject().PropagateActive();
}

void GameObject::MarkDestroyedTree() {
  if (IsDestroyed()) return;
  MarkDestroyed();
  for (auto& c : components_) {
    c->MarkDestroyed();
    c->EndRoutines();
  }
  for (Transform* child : transform_.children())
    child->gameObject().MarkDestroyedTree();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Must precede registration, because the component finds its scene and world through this
  // pointer.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  scene_->RegisterComponent(raw);
}

// Hands ownership to the caller without marking the component destroyed; null when it isn't on
// this object.
std::unique_ptr<Component> GameObject::ReleaseComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it == components_.end()) return nullptr;
  std::unique_ptr<Component> out = std::move(*it);
  components_.erase(it);
  return out;
}

}  // namespace meander
