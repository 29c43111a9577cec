/*
 * Takes components from registration through waking, starting, updating and freeing. objects_ owns
 * the objects, while components_, the tag index and the queues hold plain pointers, so a destroyed
 * object stays allocated until FlushDestroyed has taken it out of them. A registered component
 * goes on the start list and wakes at once, or is held until the outermost construction ends. The
 * flags awoken_, enableCalled_ and started_ keep handlers from running twice and pair OnEnable
 * with OnDisable. Structural changes bump a version that outdates cached finds.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/system/Log.h"
#include "platform/system/Trace.h"

namespace meander {

Scene::Scene(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  objects_.reserve(256);
  components_.reserve(1024);
  pendingStart_.reserve(256);
  destroyQueue_.reserve(64);
}

Scene::~Scene() {
  Unload();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name), nextSerial_++);
  GameObject* raw = obj.get();
  objects_.push_back(std::move(obj));
  // Serials only grow, so appending keeps the tag list in creation order, which OnTagChanged
  // relies on for its search.
  tagIndex_[raw->tag()].push_back(raw);
  if (parent) raw->transform().SetParent(&parent->transform(), false);
  BumpStructure();
  return raw;
}

GameObject* Scene::Instantiate(const Prefab& prefab, GameObject* parent) {
  return Instantiate(prefab, prefab.position(), prefab.rotation(), parent);
}

GameObject* Scene::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                               GameObject* parent) {
  if (!prefab) {
    Log::Error("cannot instantiate an empty template");
    return nullptr;
  }
  // Awake is held back while the builder adds components, so handlers see the finished object in
  // its final pose. Within an outer construction they wait for that one to end.
  BeginConstruction();
  GameObject* root = CreateObject(prefab.name(), parent);
  if (prefab.entry()->build) prefab.entry()->build(*root);
  // After the build, so a builder that touched the root cannot move the copy elsewhere.
  root->transform().SetPositionAndRotation(position, rotation);
  EndConstruction();
  if (Trace::IsOpen()) {
    Trace::Emit("spawn", {{"template", prefab.name()},
                          {"name", root->name()},
                          {"tag", root->tag()},
                          {"pos", root->transform().position()}});
  }
  return root;
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->IsDestroyed()) return;
  if (!unloading_ && Trace::IsOpen()) {
    Trace::Emit("destroy", {{"name", object->name()}, {"tag", object->tag()}});
  }
  // The mark covers the subtree, so only this object is queued; Teardown reaches its children.
  object->MarkDestroyedTree();
  destroyQueue_.push_back(object);
  BumpStructure();
}

void Scene::Destroy(Component* component) {
  if (!component || component->IsDestroyed()) return;
  component->MarkDestroyed();
  component->EndRoutines();
  componentDestroyQueue_.push_back(component);
  BumpStructure();
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (!o->IsDestroyed() && o->activeInHierarchy() && o->name() == name) return o.get();
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return nullptr;
  for (GameObject* o : it->second) {
    if (!o->IsDestroyed() && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return;
  for (GameObject* o : it->second) {
    if (!o->IsDestroyed() && o->activeInHierarchy()) out.push_back(o);
  }
}

void Scene::RegisterComponent(Component* c) {
  components_.push_back(c);
  // Queued even if it cannot wake yet: RunStart keeps it waiting until it is awake, enabled and
  // active.
  pendingStart_.push_back(c);
  BumpStructure();
  if (constructionDepth_ > 0) {
    pendingAwake_.push_back(c);
  } else {
    WakeComponent(c);
  }
}

void Scene::WakeComponent(Component* c) {
  if (c->IsDestroyed() || c->awoken_ || !c->gameObject().activeInHierarchy()) return;
  // Set before the call, so an Awake that leads back here, for instance by switching its object
  // off and on, does not run twice.
  c->awoken_ = true;
  c->Awake();
  // Awake may have destroyed or disabled the component, or already caused OnEnable, so everything
  // is tested anew.
  if (!c->IsDestroyed() && c->enabled_ && !c->enableCalled_ &&
      c->gameObject().activeInHierarchy()) {
    c->enableCalled_ = true;
    c->OnEnable();
  }
}

void Scene::EndConstruction() {
  // Inner ends only count down: from depth 2 the first call leaves 1 and returns, the second
  // reaches 0 and wakes the batch. A call without a matching begin is ignored.
  if (constructionDepth_ <= 0 || --constructionDepth_ > 0) return;
  std::vector<Component*> batch;
  // Emptied first because an Awake may instantiate templates, whose own construction fills and
  // drains pendingAwake_ during the loop.
  batch.swap(pendingAwake_);
  for (Component* c : batch)
    WakeComponent(c);
}

void Scene::OnObjectActivated(GameObject& object) {
  // Handlers may add components to this object; index rather than iterate.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (c->IsDestroyed()) continue;
    if (!c->awoken_) {
      if (constructionDepth_ == 0) WakeComponent(c);
    } else if (c->enabled_ && !c->enableCalled_) {
      c->enableCalled_ = true;
      c->OnEnable();
    }
  }
}

void Scene::OnObjectDeactivated(GameObject& object) {
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    // Tests enableCalled_ rather than enabled_, so OnDisable answers only an OnEnable that was
    // really called.
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  }
}

void Scene::OnTagChanged(GameObject& object, const std::string& oldTag) {
  auto it = tagIndex_.find(oldTag);
  if (it != tagIndex_.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &object), v.end());
  }
  auto& list = tagIndex_[object.tag()];
  // A retagged object may be older than others in the list, so it is placed by serial: 5 joining 3
  // and 8 lands between them, and finds keep creation order.
  auto pos = std::upper_bound(
      list.begin(), list.end(), &object,
      [](const GameObject* a, const GameObject* b) { return a->serial() < b->serial(); });
  list.insert(pos, &object);
  BumpStructure();
}

bool Scene::Runs(const Component* c) {
  return c->started() && c->enabled() && !c->IsDestroyed() && c->gameObject().activeInHierarchy();
}

void Scene::RunBeginFrame() {
  for (auto& s : systems_)
    s->BeginFrame();
}

void Scene::NotifyFocus(bool hasFocus) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->awoken() && c->isActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
  }
}

void Scene::RunFixedStep(float dt) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (Runs(c)) c->FixedUpdate();
  }
  for (auto& s : systems_)
    s->FixedStep(dt);
}

void Scene::RunStart() {
  if (pendingStart_.empty()) return;
  // Components of inactive objects wait here frame after frame: the two lists trade places and
  // keep their room, so that waiting allocates nothing.
  startBatch_.swap(pendingStart_);
  // Components created by a Start handler join pendingStart_, not this batch, so they start on the
  // next call.
  for (Component* c : startBatch_) {
    if (c->IsDestroyed() || c->started_) continue;
    if (!c->awoken_ || !c->enabled_ || !c->gameObject().activeInHierarchy()) {
      pendingStart_.push_back(c);  // waits until it is enabled and active
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  startBatch_.clear();
}

void Scene::RunUpdate() {
  // Components created during this loop have not started, so the growing end is skipped.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (Runs(c)) c->Update();
  }
}

void Scene::RunLateUpdate() {
  for (auto& s : systems_)
    s->LateUpdate();
}

void Scene::Teardown(GameObject& object) {
  // A child destroyed on its own and then with its parent in the same frame is torn down once.
  if (object.tornDown_) return;
  object.tornDown_ = true;
  // Handlers may destroy or create objects; the subtree is walked by index on a copy.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  }
  // A separate pass, so the object's components are disabled before the first OnDestroy. A
  // component that never woke gets no OnDestroy.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (c->awoken_) c->OnDestroy();
  }
  auto children = object.transform().children();
  for (Transform* child : children)
    Teardown(child->gameObject());
  // FlushDestroyed does not sweep tagIndex_ itself, so the pointer has to leave it here, before
  // the object is freed.
  RemoveFromIndexes(object);
}

void Scene::RemoveFromIndexes(GameObject& object) {
  auto it = tagIndex_.find(object.tag());
  if (it != tagIndex_.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &object), v.end());
  }
}

std::size_t Scene::FlushDestroyed() {
  // Done before this call frees anything, since the queue holds plain pointers.
  for (Component* c : routinePurge_) {
    if (!c->IsDestroyed()) c->PurgeEndedRoutines();
  }
  routinePurge_.clear();
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return 0;

  // Keeps released components allocated until the lists below are swept, because `dead` reads each
  // component to learn whether it was destroyed.
  std::vector<std::unique_ptr<Component>> graveyard;
  // OnDestroy handlers may destroy more; keep going until nothing is left queued.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<GameObject*> objects;
    objects.swap(destroyQueue_);
    for (GameObject* o : objects)
      Teardown(*o);

    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      if (c->gameObject().IsDestroyed()) continue;  // goes with its object
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      graveyard.push_back(c->gameObject().ReleaseComponent(c));
    }
  }

  auto dead = [](const Component* c) { return c->IsDestroyed(); };
  // Swept before objects_, whose objects own the components that this test reads.
  std::erase_if(components_, dead);
  std::erase_if(pendingStart_, dead);
  std::erase_if(pendingAwake_, dead);
  // Counted after the handlers have run, so objects they created do not distort the result: 10
  // objects with 3 dead leave 7 and return 3.
  std::size_t before = objects_.size();
  // Children are freed before their parents are touched: detach every dead object first.
  for (auto& o : objects_) {
    if (o->IsDestroyed()) o->transform().DetachAll();
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->IsDestroyed(); });
  graveyard.clear();
  BumpStructure();
  return before - objects_.size();
}

void Scene::Unload() {
  // World unloads a scene before deleting it, and the destructor calls this again; the flag turns
  // the second call into a no-op.
  if (unloading_) return;
  unloading_ = true;
  for (auto& o : objects_) {
    // Only live roots are queued, as Teardown recurses into children; objects destroyed earlier
    // are in the queue already.
    if (!o->transform().parent() && !o->IsDestroyed()) {
      o->MarkDestroyedTree();
      destroyQueue_.push_back(o.get());
    }
  }
  FlushDestroyed();
  objects_.clear();
  components_.clear();
  systemIndex_.clear();
  systems_.clear();
}

}  // namespace meander
