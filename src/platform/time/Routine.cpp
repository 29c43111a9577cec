#include "platform/time/Routine.h"

#include "platform/core/Handle.h"
#include "platform/system/Log.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

namespace meander {

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (!p.continuation) {
    if (p.root) p.root->finished = true;
    return;
  }
  // Ended before its first wait: the caller's co_await sees it done and goes on by itself.
  if (p.startingInline) return;
  // Nothing of this routine is touched once its caller runs: the caller destroys it when its
  // co_await ends.
  std::coroutine_handle<> caller = p.continuation;
  caller.resume();
}

void Routine::promise_type::unhandled_exception() noexcept {
  // Game code does not throw; if it does, the routine ends here and the game goes on.
  Log::Error("a step routine ended with an exception");
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle caller) noexcept {
  promise_type& p = h_.promise();
  p.root = caller.promise().root;
  p.continuation = caller;
  p.startingInline = true;
  h_.resume();
  if (h_.done()) return false;  // the caller goes on at once, in this frame
  p.startingInline = false;
  return true;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  RoutineRoot* root = h.promise().root;
  if (root && root->scheduler) root->scheduler->WaitNextFrame(h, root);
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
  RoutineRoot* root = h.promise().root;
  if (root && root->scheduler) root->scheduler->WaitEndOfFrame(h, root);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  RoutineRoot* root = h.promise().root;
  if (root && root->scheduler) root->scheduler->WaitUntilGameTime(Time::time() + seconds, h, root);
}

}  // namespace meander
