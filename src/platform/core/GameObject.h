#pragma once
// A scene object: name, tag, active flag, transform and components. Created by a Scene (directly,
// from a template, or by a scene builder) and owned by it; destroyed through Scene::Destroy,
// which marks it at once and frees it at the end of the frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace meander {

class Component;
class Scene;
class World;

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name, std::uint64_t serial);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active; only such objects run and are found.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  World& world() const;
  /// Creation order within the scene.
  std::uint64_t serial() const { return serial_; }

  /// Creates a component of type T on this object; its Awake runs now (or when the object first
  /// becomes active, or when the template or scene being built is complete).
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  /// The first component that is a T (subclasses included), or nullptr.
  template <class T>
  T* GetComponent() const;
  /// The first T on this object or a descendant, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  /// Every T on this object and its descendants, depth first, appended to `out`.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  // The engine's side: the scene marks and frees trees, the transform reports a new parent.
  friend class Scene;
  friend class Transform;

  void OnParentChanged();
  void PropagateActive();
  void MarkDestroyedTree();
  std::unique_ptr<Component> ReleaseComponent(Component* c);
  void AttachComponent(std::unique_ptr<Component> c);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint64_t serial_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool tornDown_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace meander

#include "platform/core/Component.h"

namespace meander {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children()) {
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (Transform* child : transform_.children()) {
    child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
}

}  // namespace meander
