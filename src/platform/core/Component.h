#pragma once
// A component: behaviour attached to a GameObject. Game classes derive from it, hold their scene
// references and tuning values as public fields and override the handlers they need.
//
// Lifecycle, in the order the engine calls the handlers:
//   Awake        when created (inside Instantiate / AddComponent / scene build), once the object
//                is active for the first time;
//   OnEnable     each time it becomes enabled and active;
//   Start        once, before its first Update (in the frame after it was created, so a caller
//                can still configure it after Instantiate returns);
//   FixedUpdate  every fixed step (0.02 s of scaled time);
//   OnCollisionEnter / OnTriggerEnter  in the fixed step that found the new contact;
//   Update       every frame, in creation order, while enabled and active;
//   OnDisable    when disabled or deactivated, and before OnDestroy;
//   OnDestroy    at the end of the frame in which it (or its object) was destroyed.
//   OnApplicationFocus  when the window gains or loses the focus (delivered at a frame start).

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/time/Routine.h"

namespace meander {

class GameObject;
class Transform;
class Scene;
class World;
class Collider;
struct Collision;
class Scheduler;
class PhysicsWorld;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  /// Enables or disables the component; OnEnable / OnDisable follow when the object is active.
  void SetEnabled(bool enabled);
  /// Enabled, its object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  /// Runs `routine` now up to its first suspension; it then belongs to this component.
  void StartCoroutine(Routine routine);
  /// Ends every routine of this component; none resumes again.
  void StopAllCoroutines();
  std::size_t runningRoutineCount() const;

  // Handlers; the defaults do nothing.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// The window gained (true) or lost (false) the focus, or the app came back from or went to
  /// the background.
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}

 private:
  // The engine's side: the scene runs the handlers, the scheduler hands back a routine that
  // ended and physics tells contacts only to components that are awake.
  friend class GameObject;
  friend class Scene;
  friend class Scheduler;
  friend class PhysicsWorld;

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  void ReapRoutine(RoutineRoot* root);
  void PurgeEndedRoutines();

  struct Running {
    std::unique_ptr<RoutineRoot> root;
    Routine routine;
  };

  void EndRoutines();

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  std::vector<Running> routines_;
};

}  // namespace meander

#include "platform/core/GameObject.h"

namespace meander {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
}  // namespace meander
