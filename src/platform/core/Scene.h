#pragma once
// A scene: the objects of one level of the game (the title, a play scenery, the garage), with the
// indexes that finds use and the per-scene systems (physics, screen elements).
//
// Lifecycle:
//   1. The World creates the scene and runs its builder inside a construction: Awake and OnEnable
//      of everything built run when the construction ends, after all fields were set.
//   2. Each frame the World calls the scene's fixed steps, Start, Update and late steps.
//   3. Destroy marks an object tree at once (finds skip it, handles read as missing) and frees
//      it at the end of the frame, after OnDisable and OnDestroy.
//   4. Unload (a new scene replaces this one) destroys everything; routines end with it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneSystem.h"

namespace meander {

class World;

class Scene {
 public:
  Scene(World& world, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  World& world() const { return *world_; }

  /// A new empty object (active, untagged) at the origin, under `parent` when given.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  /// A copy of the template at its own stored position and rotation.
  GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
  /// A copy of the template at `position` and `rotation` (world values).
  GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);

  /// Marks `object` and its descendants destroyed now; frees them at the end of the frame.
  void Destroy(GameObject* object);
  /// Marks one component destroyed now; removes it at the end of the frame.
  void Destroy(Component* component);

  /// The first active object with this name, in creation order.
  GameObject* Find(std::string_view name) const;
  /// The first active object with this tag, in creation order.
  GameObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  /// The first component that is a T on an active object, in creation order.
  template <class T>
  T* FindFirst() {
    auto it = findCache_.find(std::type_index(typeid(T)));
    if (it != findCache_.end() && it->second.version == structureVersion_) {
      return static_cast<T*>(it->second.found);
    }
    T* found = nullptr;
    for (Component* c : components_) {
      if (c->IsDestroyed() || !c->gameObject().activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) {
        found = t;
        break;
      }
    }
    findCache_[std::type_index(typeid(T))] = {found, structureVersion_};
    return found;
  }
  template <class T>
  void FindAll(std::vector<T*>& out) const {
    for (Component* c : components_) {
      if (c->IsDestroyed() || !c->gameObject().activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
  }

  /// The per-scene system of type S, created on first use.
  template <class S>
  S& System() {
    auto key = std::type_index(typeid(S));
    auto it = systemIndex_.find(key);
    if (it != systemIndex_.end()) return *static_cast<S*>(it->second);
    auto sys = std::make_unique<S>(*this);
    S* raw = sys.get();
    systemIndex_[key] = raw;
    systems_.push_back(std::move(sys));
    return *raw;
  }
  template <class S>
  S* FindSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(S)));
    return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
  }

  /// Every live object in creation order (destroyed ones stay until the end of the frame).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::size_t objectCount() const { return objects_.size(); }

 private:
  // The engine's side, out of the game's reach: the World drives the frame loop and the
  // construction brackets (the mesh preload builds templates in one too), objects and components
  // report what changes the indexes. Tests stand in for the engine through EngineAccess
  // (tests/support).
  friend class World;
  friend class GameObject;
  friend class Component;
  friend class SceneRenderer;
  friend struct EngineAccess;

  void BeginConstruction() { ++constructionDepth_; }
  void EndConstruction();
  void RunFixedStep(float dt);
  void RunStart();
  void RunUpdate();
  void RunLateUpdate();
  void RunBeginFrame();
  void NotifyFocus(bool hasFocus);
  /// Frees what was destroyed this frame; returns the number of objects freed.
  std::size_t FlushDestroyed();
  void Unload();

  void RegisterComponent(Component* c);
  void OnObjectActivated(GameObject& object);
  void OnObjectDeactivated(GameObject& object);
  void OnTagChanged(GameObject& object, const std::string& oldTag);
  void BumpStructure() { ++structureVersion_; }
  void WakeComponent(Component* c);
  void QueueRoutinePurge(Component* c) { routinePurge_.push_back(c); }

  struct CacheEntry {
    void* found = nullptr;
    std::uint64_t version = 0;
  };

  /// Started, enabled, alive and on an active object: its Update and FixedUpdate run.
  static bool Runs(const Component* c);
  void Teardown(GameObject& object);
  void RemoveFromIndexes(GameObject& object);

  World* world_;
  std::string name_;
  std::uint64_t nextSerial_ = 1;
  int constructionDepth_ = 0;
  bool unloading_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;    // creation order
  std::vector<Component*> pendingStart_;  // not yet started
  std::vector<Component*> startBatch_;    // RunStart's scratch
  std::vector<Component*> pendingAwake_;  // created during a construction
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<Component*> routinePurge_;
  std::map<std::string, std::vector<GameObject*>, std::less<>> tagIndex_;
  std::unordered_map<std::type_index, CacheEntry> findCache_;
  std::uint64_t structureVersion_ = 1;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemIndex_;
};

}  // namespace meander
