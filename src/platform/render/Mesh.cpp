#include "platform/render/Mesh.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace meander {

void Mesh::RecalculateBounds() {
  bounds_ = Bounds();
  for (const Vec3& p : positions)
    bounds_.Encapsulate(p);
}

void Mesh::Append(const Mesh& other, const Mat4& transform, Vec3 color) {
  const std::size_t first = colors.size();
  Append(other, transform);
  for (std::size_t i = first; i < colors.size(); ++i)
    colors[i] = color;
}

void Mesh::Append(const Mesh& other, const Mat4& transform) {
  auto base = static_cast<std::uint32_t>(positions.size());
  glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(transform * glm::vec4(other.positions[i], 1.0f)));
    Vec3 n = i < other.normals.size() ? other.normals[i] : Vec3(0, 1, 0);
    normals.push_back(glm::normalize(normalMatrix * n));
    colors.push_back(i < other.colors.size() ? other.colors[i] : Vec3(1.0f));
  }
  for (std::uint32_t index : other.indices)
    indices.push_back(base + index);
  RecalculateBounds();
}

}  // namespace meander
