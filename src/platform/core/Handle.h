#pragma once
// Handles: references to scene objects and components that read as missing once the target is
// destroyed.
//
// Every GameObject and Component owns a small shared Anchor. Destroying the target clears the
// anchor's `alive` flag at once (the memory itself is released at the end of the frame), so a
// Handle never dangles: it keeps the anchor alive, never the target. Copying a handle costs one
// reference-count increment and no allocation.

#include <memory>

namespace meander {

/// Shared liveness flag of one object or component; outlives its target while handles exist.
struct Anchor {
  bool alive = true;
};

/// A reference to a T (a GameObject or a Component type) that reads as null once T is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a null pointer
  Handle(T* target)          // NOLINT(google-explicit-constructor): handles stand in for pointers
      : anchor_(target ? target->anchor() : nullptr), target_(target) {}
  template <class U>
  Handle(const Handle<U>& other)  // NOLINT(google-explicit-constructor): upcast
      : anchor_(other.anchorPtr()), target_(other.rawTarget()) {}

  /// The target, or nullptr once it was destroyed (or when the handle was never set).
  T* get() const { return anchor_ && anchor_->alive ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() {
    anchor_.reset();
    target_ = nullptr;
  }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

  // For conversions between handle types only.
  const std::shared_ptr<Anchor>& anchorPtr() const { return anchor_; }
  T* rawTarget() const { return target_; }

 private:
  std::shared_ptr<Anchor> anchor_;
  T* target_ = nullptr;
};

/// Base of everything a handle can refer to: owns the anchor.
class Object {
 public:
  Object() : anchor_(std::make_shared<Anchor>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { anchor_->alive = false; }

  const std::shared_ptr<Anchor>& anchor() const { return anchor_; }
  /// True from the moment Destroy was called on this object (or an ancestor).
  bool IsDestroyed() const { return !anchor_->alive; }

 protected:
  void MarkDestroyed() { anchor_->alive = false; }

 private:
  std::shared_ptr<Anchor> anchor_;
};

}  // namespace meander
