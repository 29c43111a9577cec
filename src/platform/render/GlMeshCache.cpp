/*
 * Uploads a mesh on its first Get and hands back the stored copy on later calls, keyed by the
 * mesh's address and checked against a weak reference. A draw goes through Get, then
 * BindInstances, which completes the vertex array that Upload left without instance pointers. The
 * byte total follows each copy made or dropped. After a context loss Forget must run before
 * Remake, since Upload overwrites the names in an entry without deleting them.
 */
#include "platform/render/GlMeshCache.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <vector>

namespace meander {

namespace {

struct Vertex {
  float position[3];
  float normal[3];
  float color[3];
};

void Free(GlMeshCache::GpuMesh& m, std::size_t& bytes) {
  // The total is unsigned, so the subtraction is capped to stop at 0 instead of wrapping round.
  bytes -= std::min(bytes, m.bytes);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  // With the names back at 0, freeing the same entry again makes no GL call.
  m = {};
}

// A vertex takes 36 bytes and an index 4: 24 vertices and 36 indices make 864 + 144 = 1008 bytes.
std::size_t BytesOf(const Mesh& mesh) {
  return mesh.positions.size() * sizeof(Vertex) + mesh.indices.size() * sizeof(std::uint32_t);
}

}  // namespace

GlMeshCache::~GlMeshCache() {
  Clear();
}

void GlMeshCache::Clear() {
  for (auto& [key, m] : meshes_)
    Free(m, bytes_);
  meshes_.clear();
  bytes_ = 0;
}

const GlMeshCache::GpuMesh* GlMeshCache::Get(const MeshRef& mesh) {
  if (!mesh || mesh->indices.empty() || mesh->positions.empty()) return nullptr;
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    // A freed mesh's address may come back for a new one: the weak reference tells them apart.
    if (it->second.source.lock() == mesh) return &it->second;
    Free(it->second, bytes_);
    meshes_.erase(it);
  }
  GpuMesh gpu;
  gpu.source = mesh;
  Upload(*mesh, gpu);
  gpu.bytes = BytesOf(*mesh);
  // Taken before the count goes up, so the first upload has serial 0.
  gpu.serial = uploads_;
  bytes_ += gpu.bytes;
  ++uploads_;
  // The map does not move its elements when it grows, so the pointer holds until this entry is
  // erased.
  return &(meshes_[mesh.get()] = gpu);
}

void GlMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  std::vector<Vertex> vertices(mesh.positions.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vec3 p = mesh.positions[i];
    // A mesh with too few normals or colours gets (0, 1, 0) and white for the rest.
    const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    const Vec3 c = i < mesh.colors.size() ? mesh.colors[i] : Vec3(1.0f);
    vertices[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.x, c.y, c.z}};
  }
  gpu.indexCount = static_cast<int>(mesh.indices.size());
  gpu.vertexCount = static_cast<int>(mesh.positions.size());
  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glGenBuffers(1, &gpu.ibo);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be bound by now.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  // Locations 3 to 6 take the model matrix's columns and 7 the tint, each advancing once per
  // instance.
  for (GLuint loc = 3; loc <= 7; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
}

void GlMeshCache::BindInstances(const GpuMesh& gpu, unsigned instanceBuffer, std::size_t offset) {
  glBindVertexArray(gpu.vao);
  // Each pointer call below captures the buffer bound here. The vertex array stays bound for the
  // draw.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + column * 4 * sizeof(float)));
  }
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset + offsetof(MeshInstance, tint)));
}

void GlMeshCache::Forget() {
  for (auto& [key, m] : meshes_)
    m.vao = m.vbo = m.ibo = 0;
}

int GlMeshCache::Remake() {
  int made = 0;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    const std::shared_ptr<const Mesh> mesh = it->second.source.lock();
    if (!mesh) {
      // Forget leaves the byte total alone, so only dropped meshes are subtracted here.
      bytes_ -= std::min(bytes_, it->second.bytes);
      it = meshes_.erase(it);
      continue;
    }
    // The serial stays: meshes keep their drawing order, so the picture is the one before.
    Upload(*mesh, it->second);
    ++made;
    ++it;
  }
  return made;
}

void GlMeshCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Free(it->second, bytes_);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace meander
