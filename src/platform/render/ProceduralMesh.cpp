#include "platform/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

namespace meander {

namespace {

// One flat quad: four corners in order around its normal.
void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 color) {
  Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (Vec3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(color);
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
    m.indices.push_back(base + i);
}

void Triangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 color) {
  Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (Vec3 p : {a, b, c}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(color);
  }
  for (std::uint32_t i : {0u, 1u, 2u})
    m.indices.push_back(base + i);
}

}  // namespace

Mesh ProceduralMesh::Box(Vec3 size, Vec3 center, Vec3 color) {
  Mesh m;
  Vec3 h = glm::abs(size) * 0.5f;
  auto P = [&](float x, float y, float z) { return center + Vec3(x * h.x, y * h.y, z * h.z); };
  Quad(m, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), color);      // +x
  Quad(m, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), color);  // -x
  Quad(m, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), color);      // +y
  Quad(m, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), color);  // -y
  Quad(m, P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), color);      // +z
  Quad(m, P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), color);  // -z
  m.RecalculateBounds();
  return m;
}

Mesh ProceduralMesh::Cylinder(float radius, float length, int axis, int sides, Vec3 color) {
  Mesh m;
  sides = std::max(sides, 3);
  axis = std::clamp(axis, 0, 2);
  // Built along y, then the axes are turned so y becomes the requested axis.
  auto Map = [axis](Vec3 p) {
    if (axis == 0) return Vec3(p.y, -p.x, p.z);
    if (axis == 2) return Vec3(p.x, -p.z, p.y);
    return p;
  };
  float half = length * 0.5f;
  for (int i = 0; i < sides; ++i) {
    float a0 = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(sides);
    float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    Vec3 r0(std::cos(a0) * radius, 0, std::sin(a0) * radius);
    Vec3 r1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
    Vec3 up(0, half, 0);
    Quad(m, Map(r1 - up), Map(r1 + up), Map(r0 + up), Map(r0 - up), color);
    Triangle(m, Map(up), Map(r0 + up), Map(r1 + up), color);
    Triangle(m, Map(-up), Map(r1 - up), Map(r0 - up), color);
  }
  m.RecalculateBounds();
  return m;
}

Mesh ProceduralMesh::Sphere(float radius, int rings, Vec3 color) {
  Mesh m;
  rings = std::max(rings, 2);
  int segments = rings * 2;
  auto P = [&](int ring, int seg) {
    float theta = math::kPi * static_cast<float>(ring) / static_cast<float>(rings);
    float phi = 2.0f * math::kPi * static_cast<float>(seg) / static_cast<float>(segments);
    return Vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)) *
           radius;
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      Vec3 a = P(r, s), b = P(r, s + 1), c = P(r + 1, s + 1), d = P(r + 1, s);
      if (r == 0) {
        Triangle(m, a, c, d, color);
      } else if (r == rings - 1) {
        Triangle(m, a, b, d, color);
      } else {
        Quad(m, a, b, c, d, color);
      }
    }
  }
  m.RecalculateBounds();
  return m;
}

MeshRef ProceduralMesh::Share(Mesh mesh) {
  return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace meander
