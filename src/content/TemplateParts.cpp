/*
 * Helpers for building templates in code. The free functions make a child object or add one
 * component with its fields filled in, handing it back where callers may want to adjust it. Shapes
 * works in another way: its methods place primitives with a matrix and append them to one growing
 * mesh, and Share, called last, turns that mesh into a shared one.
 */
#include "content/TemplateParts.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"

namespace meander::template_parts {

GameObject* Child(GameObject& parent, const std::string& name, Vec3 local) {
  GameObject* o = parent.scene().CreateObject(name, &parent);
  o->transform().SetLocalPosition(local);
  return o;
}

void AddMesh(GameObject& o, const MeshRef& mesh, Vec3 color) {
  auto* r = o.AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->color = color;
}

BoxCollider* AddBox(GameObject& o, Vec3 size, Vec3 center, float friction) {
  auto* c = o.AddComponent<BoxCollider>();
  c->size = size;
  c->center = center;
  c->friction = friction;
  return c;
}

Light* AddLight(GameObject& o, Light::Type type, Vec3 color, float intensity, float range) {
  auto* l = o.AddComponent<Light>();
  l->type = type;
  l->color = color;
  l->intensity = intensity;
  l->range = range;
  return l;
}

// Matrices apply from right to left: scale, then turn, then move. With p = (5, 0, 0), no turn and
// a scale of 2, the point (1, 0, 0) lands at x = 7; moving first would give 12.
Mat4 At(Vec3 p, Quat r, Vec3 s) {
  return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(r) * glm::scale(Mat4(1.0f), s);
}

namespace {

// A cone standing on its base (radius r at y = 0, apex at y = h), flat shaded.
Mesh Cone(float r, float h, int sides) {
  Mesh m;
  auto add = [&m](Vec3 a, Vec3 b, Vec3 c) {
    // The radius must be above zero: a face without area has no normal to normalise.
    Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // Each face gets three vertices of its own, because a shared vertex could hold only one normal
    // and the shading would not be flat. Seven sides make 14 faces and 42 vertices.
    auto base = static_cast<std::uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c}) {
      m.positions.push_back(p);
      m.normals.push_back(n);
      m.colors.push_back(Vec3(1.0f));
    }
    for (std::uint32_t i : {0u, 1u, 2u})
      m.indices.push_back(base + i);
  };
  const Vec3 apex(0.0f, h, 0.0f);
  for (int i = 0; i < sides; ++i) {
    float a0 = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(sides);
    float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    Vec3 p0(std::cos(a0) * r, 0.0f, std::sin(a0) * r);
    Vec3 p1(std::cos(a1) * r, 0.0f, std::sin(a1) * r);
    // The side runs p1 to p0 and the base p0 to p1, so the computed normals point outwards and
    // downwards; swapping either order would turn its faces inside out.
    add(apex, p1, p0);
    add(Vec3(0.0f), p0, p1);
  }
  m.RecalculateBounds();
  return m;
}

}  // namespace

void Shapes::Box(Vec3 size, Vec3 at, Vec3 color, Quat r) {
  mesh.Append(ProceduralMesh::Box(size), At(at, r), color);
}

void Shapes::Cylinder(float radius, float length, Vec3 at, Vec3 color, int sides, Quat r) {
  mesh.Append(ProceduralMesh::Cylinder(radius, length, 1, sides), At(at, r), color);
}

void Shapes::Sphere(float radius, Vec3 at, Vec3 color, Vec3 stretch, int rings) {
  mesh.Append(ProceduralMesh::Sphere(radius, rings), At(at, math::Identity(), stretch), color);
}

void Shapes::ConeAt(float radius, float height, Vec3 at, Vec3 color, int sides, Quat r) {
  mesh.Append(Cone(radius, height, sides), At(at, r), color);
}

void Shapes::Trunk(float radius, float height, const Mat4& where, Vec3 color, int sides,
                   float top) {
  // `top` is a share of the radius, not a length: radius 0.4 with 0.7 ends 0.28 wide at the top.
  mesh.Append(ProceduralMesh::Cone(radius, height, sides, Vec3(1.0f), radius * top, false), where,
              color);
}

void Shapes::Crown(float radius, float height, const Mat4& where, Vec3 color, int sides) {
  mesh.Append(ProceduralMesh::Cone(radius, height, sides, Vec3(1.0f), 0.0f, false), where, color);
}

// Moves the collected mesh out, so every shape has to be appended before this call.
MeshRef Shapes::Share() {
  return ProceduralMesh::Share(std::move(mesh));
}

}  // namespace meander::template_parts
