/*
 * Builds each shape face by face, with separate vertices for every face, so that a face keeps one
 * normal and looks flat. Quad and Triangle append the vertices and take the normal from the corner
 * order, so the order in which a shape passes its corners decides which way a face points. Bounds
 * are recalculated after the last face, once all positions are in place.
 */
#include "platform/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

namespace meander {

namespace {

// One flat quad: four corners in order around its normal.
void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 color) {
  // The normal follows the right-hand rule over a, b, c: for a box of size 2 the +x face has edges
  // (0, 2, 0) and (0, 2, 2), whose cross product (4, 0, 0) points to +x. These three must not lie
  // on one line, or normalising a zero vector gives NaN.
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
  // A negative size would swap opposite corners and turn faces inwards, hence the absolute value.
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
    // Both turns are rotations, not mirrorings: the minus sign keeps the winding, and so the
    // normals, pointing outwards. A plain swap of two axes would turn them inwards.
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
    Quad(m, Map(r0 - up), Map(r0 + up), Map(r1 + up), Map(r1 - up), color);
    Triangle(m, Map(up), Map(r1 + up), Map(r0 + up), color);
    Triangle(m, Map(-up), Map(r0 - up), Map(r1 - up), color);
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
      // In the top row a and b are both the pole, so a quad's normal would come from a zero edge;
      // in the bottom row c and d meet at the other pole. With 4 rings that gives 8 triangles, 16
      // quads and 8 triangles.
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

Mesh ProceduralMesh::Extrusion(const std::vector<Vec2>& outline, float width, Vec3 sideColor,
                               const std::vector<Vec3>& edgeColors) {
  Mesh m;
  const std::size_t n = outline.size();
  if (n < 3) return m;
  // Walk the outline so that its faces point outwards whichever way it was given.
  float area = 0.0f;
  // Sums twice the signed area, with z to the right and y up: positive means anticlockwise. The
  // square (0,0), (1,0), (1,1), (0,1) gives 2.
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  std::vector<Vec2> pts(outline);
  std::vector<Vec3> colors(n, sideColor);
  for (std::size_t i = 0; i < n && i < edgeColors.size(); ++i)
    colors[i] = edgeColors[i];
  if (area < 0.0f) {
    // Reversed: edge i of the new order is edge n - 2 - i of the old one.
    std::vector<Vec2> r(pts.rbegin(), pts.rend());
    std::vector<Vec3> rc(n);
    // With 4 points the new edge 0 joins old points 3 and 2, which is old edge 2; the closing edge
    // 3 stays edge 3, as (8 - 2 - 3) % 4 shows.
    for (std::size_t i = 0; i < n; ++i)
      rc[i] = colors[(2 * n - 2 - i) % n];
    pts.swap(r);
    colors.swap(rc);
  }
  const float h = width * 0.5f;
  // With a positive area the outline runs the way the faces below are wound for.
  auto P = [](float x, Vec2 zy) { return Vec3(x, zy.y, zy.x); };
  // A fan from point 0 gives n - 2 triangles a side, which fit the outline only if it is convex.
  // The +x side swaps two corners to face the other way.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    Triangle(m, P(-h, pts[0]), P(-h, pts[i]), P(-h, pts[i + 1]), sideColor);  // -x side
    Triangle(m, P(h, pts[0]), P(h, pts[i + 1]), P(h, pts[i]), sideColor);     // +x side
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % n];
    Quad(m, P(-h, a), P(h, a), P(h, b), P(-h, b), colors[i]);
  }
  m.RecalculateBounds();
  return m;
}

Mesh ProceduralMesh::Cone(float radius, float height, int sides, Vec3 color, float topRadius,
                          bool base) {
  Mesh m;
  sides = std::max(sides, 3);
  for (int i = 0; i < sides; ++i) {
    float a0 = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(sides);
    float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    Vec3 b0(std::cos(a0) * radius, 0, std::sin(a0) * radius);
    Vec3 b1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
    Vec3 t0(std::cos(a0) * topRadius, height, std::sin(a0) * topRadius);
    Vec3 t1(std::cos(a1) * topRadius, height, std::sin(a1) * topRadius);
    // At a topRadius of 0, t0 and t1 are the same point and Quad's normal would be NaN. A frustum
    // gets its top cap whatever `base` says.
    if (topRadius > 0.0f) {
      Quad(m, b0, t0, t1, b1, color);
      Triangle(m, Vec3(0, height, 0), t1, t0, color);
    } else {
      Triangle(m, b0, Vec3(0, height, 0), b1, color);
    }
    if (base) Triangle(m, Vec3(0.0f), b0, b1, color);
  }
  m.RecalculateBounds();
  return m;
}

Mesh ProceduralMesh::Disc(float radius, float x, int facing, int sides, Vec3 color) {
  Mesh m;
  sides = std::max(sides, 3);
  // A facing of 0 counts as +x. Swapping the two rim corners below is what turns the disc, as it
  // flips the computed normal too.
  const float f = facing < 0 ? -1.0f : 1.0f;
  for (int i = 0; i < sides; ++i) {
    float a0 = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(sides);
    float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    Vec3 p0(x, std::cos(a0) * radius, std::sin(a0) * radius);
    Vec3 p1(x, std::cos(a1) * radius, std::sin(a1) * radius);
    if (f > 0.0f) {
      Triangle(m, Vec3(x, 0, 0), p0, p1, color);
    } else {
      Triangle(m, Vec3(x, 0, 0), p1, p0, color);
    }
  }
  m.RecalculateBounds();
  return m;
}

MeshRef ProceduralMesh::Share(Mesh mesh) {
  // Moves the vectors instead of copying them again; the const type keeps one holder from changing
  // a mesh that others also use.
  return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace meander
