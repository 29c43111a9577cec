#pragma once
// GPU copies of meshes, made the first time a mesh is asked for and kept while anything still
// holds the mesh. Each copy has a vertex array with the mesh's positions, normals and colours
// and the per-instance attributes (model matrix, tint) read from the renderer's instance buffer,
// so every object sharing a mesh is drawn in one instanced call. Needs a current GL context.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/Mesh.h"

namespace meander {

/// Per-instance data, as the mesh shader reads it.
struct MeshInstance {
  float model[16];
  float tint[4];
};

class GlMeshCache {
 public:
  struct GpuMesh {
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    int indexCount = 0;
    int vertexCount = 0;
    std::size_t bytes = 0;
    /// The order of uploads: a key that is the same on every run, unlike the mesh's address.
    std::int64_t serial = 0;
    std::weak_ptr<const Mesh> source;
  };

  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  /// The GPU copy of `mesh`, uploaded now if it has none; nullptr for an empty mesh.
  const GpuMesh* Get(const MeshRef& mesh);
  /// Points the instance attributes of `gpu` at `instanceBuffer`, starting at byte `offset`.
  static void BindInstances(const GpuMesh& gpu, unsigned instanceBuffer, std::size_t offset);
  /// Frees the copies of meshes nobody holds any more.
  void Sweep();
  void Clear();

  std::size_t size() const { return meshes_.size(); }
  /// Vertex and index bytes held on the GPU.
  std::size_t bytes() const { return bytes_; }
  /// Meshes uploaded since the cache was made.
  std::int64_t uploads() const { return uploads_; }

 private:
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::size_t bytes_ = 0;
  std::int64_t uploads_ = 0;
};

}  // namespace meander
