#include "platform/render/Mesh.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace meander {

void Mesh::RecalculateBounds() {
  bounds_ = Bounds();
  boundedCount_ = 0;
  GrowBounds();
}

void Mesh::GrowBounds() {
  // Positions pushed directly since the last count are taken in too, so the box is the one a
  // fresh RecalculateBounds would give. Fewer positions than counted means they were rebuilt.
  if (boundedCount_ > positions.size()) {
    bounds_ = Bounds();
    boundedCount_ = 0;
  }
  for (; boundedCount_ < positions.size(); ++boundedCount_)
    bounds_.Encapsulate(positions[boundedCount_]);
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
  GrowBounds();
}

}  // namespace meander
