#pragma once
// Draws a scene's 3D view with OpenGL (3.3 core, within the ES 3.0 subset): flat-shaded meshes
// lit by the sun (the first directional light) and the sky's ambient light, the nearest point
// and spot lights, distance fog, the sky as a gradient behind everything, soft blob shadows
// under moving bodies and the particles of the emitters.
//
// Per frame: Draw gathers the main camera, the lights and every visible MeshRenderer, groups the
// renderers by mesh and draws each group in one instanced call. Meshes are uploaded the first
// time they are seen; Preload uploads every template's meshes ahead of play, so nothing new
// needs uploading when a template first appears. Needs a current GL context from Init on; a
// lost one is left with ForgetGl and replaced with MakeGl, the meshes going up again from the
// CPU's copies.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GlMeshCache.h"
#include "platform/render/GlShader.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualityProfile.h"

namespace meander {

class Scene;
class TemplateLibrary;
class World;
class GameObject;

/// Passes of a frame a developer can leave out to see what each costs: the comma-separated
/// names of MEANDER_SKIP_PASSES ("sky", "meshes", "fog", "shadows", "particles", "ui",
/// "upscale"), read once when the renderers start. Unset (as in play) draws everything.
enum SkippedPass : unsigned {
  kSkipSky = 1u << 0,
  kSkipMeshes = 1u << 1,
  kSkipFog = 1u << 2,
  kSkipShadows = 1u << 3,
  kSkipParticles = 1u << 4,
  kSkipUi = 1u << 5,
  kSkipUpscale = 1u << 6,
};
/// The passes `list` names (unknown names are logged and ignored); 0 for null or empty.
unsigned ParseSkippedPasses(const char* list);
/// ParseSkippedPasses of the environment's MEANDER_SKIP_PASSES.
unsigned SkippedPassesFromEnvironment();

class SceneRenderer {
 public:
  /// What the last frame drew.
  struct Stats {
    int meshInstances = 0;
    /// Mesh vertices drawn (the software renderer's main cost is per vertex).
    int vertices = 0;
    int drawCalls = 0;
    int shadows = 0;
    int particles = 0;
    int lights = 0;
  };

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Compiles the shaders and makes the buffers; false (logged) when a shader fails.
  /// `skippedPasses` (SkippedPass bits) leaves the passes it names out of every frame.
  bool Init(unsigned skippedPasses = 0);
  /// The context is gone: the shaders', buffers' and meshes' names are dropped, not deleted
  /// (the context that takes its place may hand the same names out again).
  void ForgetGl();
  /// Makes the shaders and buffers in the current context and uploads again every mesh the
  /// cache still lists; false (logged) when a shader fails. Returns the meshes in `meshes`.
  bool MakeGl(int& meshes);
  /// Uploads the meshes of every template of `templates` (built on an inactive scratch object
  /// of `world`, so no handler runs). Returns the number of meshes uploaded.
  int Preload(World& world, const TemplateLibrary& templates);

  /// Draws `scene` into the bound framebuffer's viewport of `width` x `height` pixels, moving
  /// the particles by `dt` seconds of game time.
  void Draw(Scene& scene, int width, int height, const QualityProfile& quality, float dt);
  /// Forgets the particles (a new scene).
  void ResetParticles() { particles_.Clear(); }
  /// Adds particles directly (the renderer's warm-up).
  ParticleSystem& particleSystem() { return particles_; }

  const Stats& stats() const { return stats_; }
  GlMeshCache& meshes() { return meshes_; }
  const ParticleSystem& particles() const { return particles_; }

 private:
  struct Item {
    const GlMeshCache::GpuMesh* gpu = nullptr;
    std::int64_t serial = 0;  // groups by mesh, in the same order on every run
    int index = 0;            // keeps the objects' order within a group
    MeshInstance instance;
  };
  struct PointLight {
    Vec3 position{0.0f};
    Vec3 color{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    float range = 10.0f;
    float cosCone = -2.0f;  // below -1: a point light
    float distance = 0.0f;
  };
  struct ShadowVertex {
    float x, y, z, u, v, strength;
  };

  /// The shaders and buffers, made in the current context.
  bool MakeShadersAndBuffers();

  void SetUpView(Scene& scene, int width, int height);
  void Gather(Scene& scene, const QualityProfile& quality);
  bool Visible(Vec3 center, float radius) const;
  void AddShadow(const GameObject& body);
  void DrawMeshes(int lightCount);
  void DrawSky();
  void DrawShadows();
  void DrawParticles(Vec3 right, Vec3 up);

  GlShader meshShader_;
  GlShader meshLitShader_;
  GlShader skyShader_;
  GlShader shadowShader_;
  GlShader particleShader_;
  GlMeshCache meshes_;
  ParticleSystem particles_;
  unsigned instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  unsigned skyVao_ = 0;
  unsigned skyVbo_ = 0;
  unsigned shadowVao_ = 0;
  unsigned shadowVbo_ = 0;
  std::size_t shadowCapacity_ = 0;
  unsigned particleVao_ = 0;
  unsigned particleVbo_ = 0;
  unsigned particleIbo_ = 0;
  std::size_t particleCapacity_ = 0;

  std::vector<Item> items_;
  std::vector<MeshInstance> instances_;
  std::vector<PointLight> lights_;
  std::vector<ShadowVertex> shadowVertices_;
  std::vector<ParticleVertex> particleVertices_;

  // This frame's view.
  Mat4 viewProj_{1.0f};
  Mat4 invViewProj_{1.0f};
  glm::vec4 planes_[6];
  float cullDistance_ = 1e9f;
  Vec3 cameraRight_{1.0f, 0.0f, 0.0f};
  Vec3 cameraUp_{0.0f, 1.0f, 0.0f};
  Vec3 cameraForward_{0.0f, 0.0f, 1.0f};
  Vec3 cameraPos_{0.0f};
  Vec3 sunDir_{0.0f, -1.0f, 0.0f};
  Vec3 sunColor_{1.0f};
  Vec3 skyAmbient_{0.5f};
  Vec3 groundAmbient_{0.3f};
  Vec3 zenith_{0.3f, 0.55f, 0.95f};
  Vec3 horizon_{0.75f, 0.88f, 1.0f};
  Vec3 ground_{0.5f};
  Vec3 fogColor_{0.75f, 0.88f, 1.0f};
  float fogStart_ = 0.0f;
  float fogEnd_ = 0.0f;
  bool fog_ = false;
  bool sunGlow_ = true;
  float groundHeight_ = 0.0f;
  Stats stats_;
  std::int64_t frame_ = 0;
  unsigned skipped_ = 0;
};

}  // namespace meander
