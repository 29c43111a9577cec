#pragma once
// Small steps the template builders share: a child object, a mesh, a box collider, a light; and
// the merged low-poly shapes and the private random numbers the scenery is built from.

#include <cstdint>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"

namespace meander {

class BoxCollider;
class GameObject;

namespace template_parts {

/// A child of `parent` at `local`.
GameObject* Child(GameObject& parent, const std::string& name, Vec3 local);
/// Draws `mesh` on `o`, tinted by `color`.
void AddMesh(GameObject& o, const MeshRef& mesh, Vec3 color = Vec3(1.0f));
BoxCollider* AddBox(GameObject& o, Vec3 size, Vec3 center, float friction = 0.6f);
Light* AddLight(GameObject& o, Light::Type type, Vec3 color, float intensity, float range);

/// Moves to `p` after turning by `r` and scaling by `s`.
Mat4 At(Vec3 p, Quat r = math::Identity(), Vec3 s = Vec3(1.0f));

/// Appends primitives to one mesh; everything a template shows is merged so each object draws
/// in one go.
class Shapes {
 public:
  void Box(Vec3 size, Vec3 at, Vec3 color, Quat r = math::Identity());
  void Cylinder(float radius, float length, Vec3 at, Vec3 color, int sides = 8,
                Quat r = math::Identity());
  void Sphere(float radius, Vec3 at, Vec3 color, Vec3 stretch = Vec3(1.0f), int rings = 3);
  /// A closed cone standing on its base (radius at y = 0, apex at `height`).
  void ConeAt(float radius, float height, Vec3 at, Vec3 color, int sides = 7,
              Quat r = math::Identity());
  /// A trunk or a stem: a frustum standing on y = 0 at `where`, narrowing to `top` of `radius`,
  /// with no base (it stands in the ground).
  void Trunk(float radius, float height, const Mat4& where, Vec3 color, int sides = 4,
             float top = 0.7f);
  /// An open cone (no base): a crown or a frond never seen from below, a third cheaper.
  void Crown(float radius, float height, const Mat4& where, Vec3 color, int sides = 5);
  MeshRef Share();

  Mesh mesh;
};

/// A small generator of its own for scenery placement, so building templates never draws from
/// the game's shared generator (that would change the course's random choices).
class Scatter {
 public:
  explicit Scatter(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

 private:
  std::uint32_t state_;
};

}  // namespace template_parts
}  // namespace meander
