/*
 * Keeps one component's enabled state and its running coroutines. Each routine is stored with a
 * root whose token says whether it may go on. Ending a routine only clears the token, while its
 * frame is freed later by a purge, a reap or the destructor.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace meander {

// Tokens are cleared before the frames are freed, so whoever still holds one finds it dead.
Component::~Component() {
  MarkDestroyed();
  EndRoutines();
  routines_.clear();
}

Transform& Component::transform() const {
  return gameObject_->transform();
}
Scene& Component::scene() const {
  return gameObject_->scene();
}
World& Component::world() const {
  return gameObject_->world();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is kept even when no handler may run yet.
  if (IsDestroyed() || !awoken_ || !gameObject_->activeInHierarchy()) return;
  if (enabled && !enableCalled_) {
    // Set before the handler runs, so an OnEnable that disables its own component still gets the
    // matching OnDisable.
    enableCalled_ = true;
    OnEnable();
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

void Component::StartCoroutine(Routine routine) {
  if (routine.done() || IsDestroyed()) return;
  auto root = std::make_unique<RoutineRoot>();
  root->scheduler = &world().scheduler();
  root->owner = this;
  root->token = std::make_shared<Anchor>();
  RoutineRoot* raw = root.get();
  Routine::Handle h = routine.handle();
  h.promise().root = raw;
  // Stored before the first resume, because the routine may start or stop routines itself. `raw`
  // survives a growing vector, since only the unique_ptr moves.
  routines_.push_back({std::move(root), std::move(routine)});
  h.resume();
  // A routine that ended without suspending is removed here. With a dead token it is left to the
  // queued purge.
  if (raw->finished && raw->token->alive) ReapRoutine(raw);
}

void Component::ReapRoutine(RoutineRoot* root) {
  auto it = std::find_if(routines_.begin(), routines_.end(),
                         [root](const Running& r) { return r.root.get() == root; });
  if (it == routines_.end()) return;
  it->root->token->alive = false;
  routines_.erase(it);
}

void Component::EndRoutines() {
  for (Running& r : routines_)
    r.root->token->alive = false;
}

void Component::StopAllCoroutines() {
  EndRoutines();
  // The frames are freed at the end of the frame: freeing them here would pull a running frame
  // from under its own feet when a routine stops its own component's routines.
  if (!IsDestroyed()) scene().QueueRoutinePurge(this);
}

void Component::PurgeEndedRoutines() {
  std::erase_if(routines_, [](const Running& r) { return !r.root->token->alive; });
}

std::size_t Component::runningRoutineCount() const {
  return static_cast<std::size_t>(std::count_if(
      routines_.begin(), routines_.end(), [](const Running& r) { return r.root->token->alive; }));
}

}  // namespace meander
