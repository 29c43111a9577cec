#pragma once
// The position, rotation and scale of a GameObject, local to its parent and in the world, and
// its place in the object tree.
//
// Local values are stored; world values are derived from the parent chain on each read. Every
// change is reported at once to the listeners of this transform and of its descendants (a rigid
// body follows its object that way).

#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace meander {

class GameObject;

enum class Space { Self, World };

/// Told when the world pose of a transform changed through code.
class TransformListener {
 public:
  virtual ~TransformListener() = default;
  virtual void OnTransformChanged() = 0;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // World pose.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  /// Position and rotation in one change (one notification).
  void SetPositionAndRotation(Vec3 world, Quat rotation);
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(math::Euler(degrees)); }
  /// Product of the local scales up the chain (exact for unrotated or uniformly scaled chains).
  Vec3 lossyScale() const;

  // Local pose, relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }

  // Own axes in world space.
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  /// Moves by `v`; in Space::Self `v` is taken in the object's own axes (rotation, not scale).
  void Translate(Vec3 v, Space space = Space::Self);
  /// Rotates by Euler angles in degrees; Space::Self turns about the object's own axes.
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  /// Rotates by `degrees` about `axis`; Space::Self takes the axis in the object's own axes.
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 localDir) const { return rotation() * localDir; }
  Vec3 InverseTransformDirection(Vec3 worldDir) const {
    return glm::inverse(rotation()) * worldDir;
  }

  // Tree.
  Transform* parent() const { return parent_; }
  /// Re-parents; with `worldPositionStays` the world pose is kept, else the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// The first direct child named `name`, or nullptr.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& other) const;
  Transform& root();

  /// One listener per transform; nullptr removes it.
  void SetListener(TransformListener* l) { listener_ = l; }
  /// Sets the world pose without telling the listeners (for the physics write-back).
  void SetPoseSilently(Vec3 world, Quat rotation);

  /// Detaches from the parent and children (used when the object is freed).
  void DetachAll();

 private:
  void Changed();

  GameObject* owner_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  TransformListener* listener_ = nullptr;
};

}  // namespace meander
