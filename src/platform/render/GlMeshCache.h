#pragma once
// GPU copies of meshes, made the first time a mesh is asked for and kept while anything still
// holds the mesh. Each copy has a vertex array with the mesh's positions, normals and colours
// and the per-instance attributes (model matrix, tint) read from the renderer's instance buffer,
// so every object sharing a mesh is drawn in one instanced call. A lost context takes the copies
// with it: Forget drops their names and Remake uploads again every mesh still held, from the
// CPU's own data. Needs a current GL context.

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
  /// The context is gone: every copy's names are dropped, not deleted (the context that takes
  /// its place may hand the same names out again). The meshes stay listed for Remake.
  void Forget();
  /// Uploads every listed mesh that is still held into the current context, each keeping its
  /// serial (so they draw in the same order as before), and drops the rest. The upload count
  /// stays: these are not meshes a template missed. Returns the meshes uploaded.
  int Remake();

  std::size_t size() const { return meshes_.size(); }
  /// Vertex and index bytes held on the GPU.
  std::size_t bytes() const { return bytes_; }
  /// Meshes uploaded since the cache was made.
  std::int64_t uploads() const { return uploads_; }

 private:
  /// Makes `gpu`'s vertex array and buffers from `mesh`.
  static void Upload(const Mesh& mesh, GpuMesh& gpu);

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::size_t bytes_ = 0;
  std::int64_t uploads_ = 0;
};

}  // namespace meander
