#pragma once
// What a collision-entry handler is told: the other collider and its object, the other rigid
// body, the relative velocity just before the contact and up to four contact points.
//
// A Collision lives only for the duration of the OnCollisionEnter call it is passed to.

#include <array>
#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace meander {

class Collider;
class GameObject;
class Rigidbody;

/// One point where the two shapes touch.
struct ContactPoint {
  Vec3 point{0.0f};         // world position, halfway between the two surfaces
  Vec3 normal{0.0f};        // unit normal pointing from the other collider toward this one
  float separation = 0.0f;  // negative when the shapes overlap
};

struct Collision {
  static constexpr int kMaxContacts = 4;

  /// The other collider (the part of its body that was hit).
  Handle<Collider> collider;
  /// The other object: its rigid body's object, or the collider's own object when it has none.
  Handle<GameObject> gameObject;
  /// The other rigid body; missing for a static collider.
  Handle<Rigidbody> rigidbody;
  /// Velocity of the other body minus velocity of this one, just before the contact (units/s).
  Vec3 relativeVelocity{0.0f};
  int contactCount = 0;
  std::array<ContactPoint, kMaxContacts> contacts{};

  /// Tag of the other collider's own object ("Untagged" when it has none, empty once freed).
  const std::string& tag() const;
};

}  // namespace meander
