#pragma once
// Triangle mesh data in an object's own axes: positions, normals (one per position), triangles
// as index triples and a flat colour per vertex. Meshes are built in code (ProceduralMesh) and
// shared between objects; the window uploads them when it draws.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace meander {

class Mesh {
 public:
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec3> colors;
  std::vector<std::uint32_t> indices;

  /// The box around the positions; call RecalculateBounds after changing them. Append keeps it
  /// up to date by itself.
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  /// Appends `other` taken through `transform`, painted `color`.
  void Append(const Mesh& other, const Mat4& transform, Vec3 color);
  /// Appends `other` taken through `transform`, keeping its own colours.
  void Append(const Mesh& other, const Mat4& transform);
  std::size_t triangleCount() const { return indices.size() / 3; }

 private:
  void GrowBounds();

  Bounds bounds_;
  // How many leading positions bounds_ was grown over, in order. A template's mesh is built from
  // thousands of appends, so Append grows the box by what it adds instead of starting again.
  std::size_t boundedCount_ = 0;
};

using MeshRef = std::shared_ptr<const Mesh>;

}  // namespace meander
