#pragma once
// A callback with an identity, so that the one who subscribed it can take it out again: a member
// function bound to its object compares equal to the same member bound to the same object. A
// delegate bound to a scene object or component (anything derived from Object) goes quiet once
// its target is destroyed, so a subscriber that forgot to unsubscribe is skipped, never called
// through a dangling pointer.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/core/Handle.h"

namespace meander {

template <class... Args>
class Delegate {
 public:
  Delegate() = default;
  /// A plain callable; `key` gives it an identity (nullptr: it can only be removed by Clear).
  Delegate(const void* key, std::function<void(Args...)> fn) : target_(key), fn_(std::move(fn)) {}

  /// `method` of `target`; equal to every other delegate of the same method on the same target.
  template <class T>
  static Delegate Bind(T* target, void (T::*method)(Args...)) {
    Delegate d;
    d.target_ = target;
    d.type_ = &typeid(T);
    static_assert(sizeof(method) <= kMethodBytes, "member pointer too large");
    std::memcpy(d.method_.data(), &method, sizeof(method));
    d.methodSize_ = sizeof(method);
    if constexpr (std::is_base_of_v<Object, T>) d.anchor_ = target->anchor();
    d.fn_ = [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); };
    return d;
  }

  /// False once a bound scene object or component was destroyed (or when never set).
  bool alive() const { return fn_ && (!anchor_ || anchor_->alive); }
  /// Calls the target unless it is gone.
  void operator()(Args... args) const {
    if (alive()) fn_(std::forward<Args>(args)...);
  }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.target_ == nullptr || a.target_ != b.target_) return false;
    if (a.type_ != b.type_ && !(a.type_ && b.type_ && *a.type_ == *b.type_)) return false;
    return a.methodSize_ == b.methodSize_ &&
           std::memcmp(a.method_.data(), b.method_.data(), a.methodSize_) == 0;
  }

 private:
  static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);

  const void* target_ = nullptr;
  const std::type_info* type_ = nullptr;
  std::array<unsigned char, kMethodBytes> method_{};
  std::size_t methodSize_ = 0;
  std::shared_ptr<Anchor> anchor_;
  std::function<void(Args...)> fn_;
};

}  // namespace meander
