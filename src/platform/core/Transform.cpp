/*
 * Converts poses between a transform's parent space and the world, and maintains the tree those
 * conversions walk. World getters recurse up the parent chain, and world setters run the inverse
 * through the parent to find the local value to store. Setters end in Changed, which tells the
 * listeners down the subtree; SetPoseSilently and DetachAll leave that out. Parent and child links
 * are plain pointers kept in step on both sides, so both must be edited together.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace meander {

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Changed();
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  return parent_->rotation() * localRotation_;
}

void Transform::SetRotation(Quat world) {
  // World rotation is parent times local, so the parent's inverse goes on the left: under a parent
  // turned 90 degrees about Y, a world turn of 120 is stored as 30. Normalizing stops rounding
  // errors from building up.
  localRotation_ =
      parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
  Changed();
}

void Transform::SetPositionAndRotation(Vec3 world, Quat rot) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(world);
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * rot);
  } else {
    localPosition_ = world;
    localRotation_ = glm::normalize(rot);
  }
  // Called once both values are stored, so no listener sees the new position with the old
  // rotation.
  Changed();
}

void Transform::SetPoseSilently(Vec3 world, Quat rot) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(world);
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * rot);
  } else {
    localPosition_ = world;
    localRotation_ = rot;
  }
}

Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Changed();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  Changed();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Changed();
}

void Transform::Translate(Vec3 v, Space space) {
  // With the object turned 90 degrees about Y, a Self move of (0, 0, 1) becomes (1, 0, 0) in the
  // world.
  Vec3 delta = space == Space::Self ? rotation() * v : v;
  SetPosition(position() + delta);
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  Quat q = math::Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the World case multiplies on the
    // left of the world rotation.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  Quat q = math::AngleAxis(degrees, axis);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localRotation_ * (localScale_ * local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in reverse order: offset, rotation, scale. For an unrotated root at x =
  // 10 with scale 2, world 16 gives (16 - 10) / 2 = 3. An axis with zero scale yields 0 instead of
  // dividing by zero.
  p = glm::inverse(localRotation_) * (p - localPosition_);
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // Read before the links change, because world values come from the old parent chain.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * wr) : wr;
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    // A world scale of 6 under a parent scale of 2 is stored as 3. Where the parent's scale is 0
    // no local value could restore it, so the world scale is stored as it is.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  owner_->OnParentChanged();
  Changed();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->owner_->name() == name) return c;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_)
    t = t->parent_;
  return *t;
}

// Local values stay as they are and former children become roots, so objects can then be freed in
// any order without dangling links.
void Transform::DetachAll() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
  }
  for (Transform* c : children_)
    c->parent_ = nullptr;
  children_.clear();
}

// Goes down the whole subtree, since a descendant's world pose moves with its ancestors though its
// local values do not. Listeners must not alter a child list while it is being walked here.
void Transform::Changed() {
  if (listener_) listener_->OnTransformChanged();
  for (Transform* c : children_)
    c->Changed();
}

}  // namespace meander
