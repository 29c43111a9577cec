/*
 * Parks suspended routines in two lists, one for frame and timed waits and one for the end of the
 * frame, and resumes them when the matching run method is called. Each entry shares its owner's
 * token, which is tested before the handle or root is used, since both may be gone.
 */
#include "platform/time/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/time/Time.h"

namespace meander {

Scheduler::Scheduler() {
  frameWaits_.reserve(256);
  frameScratch_.reserve(256);
  endWaits_.reserve(64);
  endScratch_.reserve(64);
}

void Scheduler::WaitNextFrame(std::coroutine_handle<> h, RoutineRoot* root) {
  if (!root->token->alive) return;
  // The -1.0 marks a wait with no time limit.
  frameWaits_.push_back({h, root, root->token, Time::frameCount(), -1.0});
}

void Scheduler::WaitEndOfFrame(std::coroutine_handle<> h, RoutineRoot* root) {
  if (!root->token->alive) return;
  endWaits_.push_back({h, root, root->token, Time::frameCount(), -1.0});
}

void Scheduler::WaitUntilGameTime(double gameTime, std::coroutine_handle<> h, RoutineRoot* root) {
  if (!root->token->alive) return;
  frameWaits_.push_back({h, root, root->token, Time::frameCount(), gameTime});
}

void Scheduler::Resume(Entry& e) {
  if (!e.token->alive) return;
  // This can destroy the routine and its root, so the token is tested again before the root is
  // read.
  e.h.resume();
  // A routine whose outermost body returned is freed by its component, unless the component
  // went away meanwhile.
  if (e.token->alive && e.root->finished) e.root->owner->ReapRoutine(e.root);
}

void Scheduler::RunFrameWaits() {
  const std::int64_t frame = Time::frameCount();
  const double now = Time::time();
  frameScratch_.clear();
  frameScratch_.swap(frameWaits_);  // waits begun while resuming land in frameWaits_
  for (Entry& e : frameScratch_) {
    // A wait begun in frame 10 is not due before frame 11, even for zero seconds.
    bool due = e.frame < frame && (e.until < 0.0 || now >= e.until);
    if (!e.token->alive) continue;
    if (!due) {
      frameWaits_.push_back(std::move(e));
      continue;
    }
    Resume(e);
  }
  frameScratch_.clear();
}

void Scheduler::RunEndOfFrame() {
  endScratch_.clear();
  // Waits begun while resuming go to endWaits_ and run at the next call.
  endScratch_.swap(endWaits_);
  for (Entry& e : endScratch_)
    Resume(e);
  endScratch_.clear();
}

// Drops the waits without resuming or destroying the coroutines.
void Scheduler::Clear() {
  frameWaits_.clear();
  frameScratch_.clear();
  endWaits_.clear();
  endScratch_.clear();
}

}  // namespace meander
