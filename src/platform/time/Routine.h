#pragma once
// Step routines: C++20 coroutines that a component runs across frames.
//
// Lifecycle of a routine:
//   1. A component member returns `Routine` and uses `co_await` on one of the waits below.
//   2. `Component::StartCoroutine(routine)` runs it at once up to its first suspension.
//   3. The world's scheduler resumes it: NextFrame after the per-frame handlers of a later frame,
//      WaitSeconds on the first later frame at which the game time has advanced that far,
//      EndOfFrame after rendering of the current frame.
//   4. `co_await OtherRoutine()` nests a routine: it starts at once, and when it returns its
//      caller continues in the same frame.
//   5. The routine ends when its body returns, or silently, without running more code, when its
//      component is destroyed or StopAllCoroutines() is called (its scene ending included).

#include <memory>

#include "platform/time/Coroutine.h"

namespace meander {

class Scheduler;
class Component;
struct Anchor;

/// Book-keeping for one started routine; owned by the component that started it.
struct RoutineRoot {
  Scheduler* scheduler = nullptr;
  Component* owner = nullptr;
  std::shared_ptr<Anchor> token;  // alive while the routine may still be resumed
  bool finished = false;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // The hand-overs between a nested routine and its caller are plain calls, not symmetric
  // transfer: returning a handle from await_suspend needs tail calls, which WebAssembly in older
  // browsers lacks. Nesting is a few levels deep, so the stack it costs is small.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineRoot* root = nullptr;
    std::coroutine_handle<> continuation;
    bool startingInline = false;  // running inside its caller's co_await, not yet suspended

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a routine nests it: the callee starts now and resumes its caller when it returns.
  bool await_ready() const noexcept { return done(); }
  bool await_suspend(Handle caller) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

/// Resumes in the next frame, after the per-frame handlers.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after rendering.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes on the first later frame at which `seconds` of game (scaled) time have passed.
struct WaitSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace meander
