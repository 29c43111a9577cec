#include "platform/time/Routine.h"

#include "platform/core/Handle.h"
#include "platform/system/Log.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

namespace meander {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.root) p.root->finished = true;
  return std::noop_coroutine();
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

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
  promise_type& p = h_.promise();
  p.root = caller.promise().root;
  p.continuation = caller;
  return h_;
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
