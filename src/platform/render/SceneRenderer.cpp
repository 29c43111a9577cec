/*
 * Turns one scene into OpenGL draw calls, frame after frame. Draw first fixes the view: camera
 * matrices, clip planes, sky colours and fog. It then moves the particles, gathers the visible
 * meshes, the lights and the shadow quads into member vectors, and runs the passes over them.
 * Gathering culls against the planes and cull distance of that same frame, so the view has to come
 * first. The passes share the matrices, sun and fog kept in members, and draw in a fixed order
 * because each relies on the depth and colour left by the ones before. Shaders and buffers are
 * made in one function, used both at the start and for a replaced context.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StillCopy.h"
#include "platform/system/Log.h"

namespace meander {

namespace {

// The light arrays in kMeshFragment are declared with a literal 4, so the two numbers have to
// change together. Gather cuts its list to this length and DrawMeshes sizes its uniform arrays by
// it.
constexpr int kMaxPointLights = 4;
constexpr int kSkyColumns = 6;
constexpr int kSkyRows = 40;

// The sun and the sky's ambient light are worked out per vertex (faces are flat, so that is
// per face); point lights and fog per pixel, since a road is a few very large triangles.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec3 vLit;
out float vDepth;
#ifdef POINT_LIGHTS
out vec3 vWorld;
out vec3 vAlbedo;
out vec3 vNormal;
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The inverse transpose of a rotation times a scale, without inverting anything.
  vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                     dot(model[2].xyz, model[2].xyz));
  vec3 n = normalize(mat3(model) * (aNormal / max(scale2, vec3(1e-8))));
  vec3 albedo = aColor * aTint.rgb;
  float sun = max(dot(n, -uSunDir), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = albedo * (ambient + uSunColor * sun + vec3(aTint.a));
  // A soft shoulder instead of a hard clip: a strong sun on a bright colour stays that colour,
  // a little lighter, instead of burning to a flat patch.
  vec3 over = max(lit - vec3(0.75), vec3(0.0));
  vLit = min(lit, vec3(0.75)) + 0.25 * (vec3(1.0) - exp(-over * 4.0));
  // Depth along the view, not distance: it is linear across a triangle, so however large the
  // triangle (a road piece), the fog per pixel needs no square root.
  vDepth = dot(world.xyz - uCameraPos, uCameraForward);
#ifdef POINT_LIGHTS
  vWorld = world.xyz;
  vAlbedo = albedo;
  vNormal = n;
#endif
  gl_Position = uViewProj * world;
}
)";

// A light fades with the square of a linear fall: with range 10, a point 5 away gets 0.5 * 0.5 =
// 0.25. The -1.5 test tells a real cosine (-1 or more) from the -2 that Gather stores for a point
// light. A spot reaches full strength 35% of the way from its edge cosine to 1: a 60 degree cone
// starts at 0.866 and is full at about 0.913.
const char* kMeshFragment = R"(
in vec3 vLit;
in float vDepth;
#ifdef POINT_LIGHTS
in vec3 vWorld;
in vec3 vAlbedo;
in vec3 vNormal;
uniform int uLightCount;
uniform vec4 uLightPos[4];    // position, range
uniform vec4 uLightColor[4];  // colour x intensity
uniform vec4 uLightDir[4];    // spot direction, cosine of the cone's half-angle (< -1: point)
#endif
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start)
out vec4 fragColor;
void main() {
  vec3 c = vLit;
#ifdef POINT_LIGHTS
  vec3 n = normalize(vNormal);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 toLight = uLightPos[i].xyz - vWorld;
    float dist = length(toLight);
    vec3 l = toLight / max(dist, 1e-4);
    float fall = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
    float cone = 1.0;
    if (uLightDir[i].w > -1.5) {
      float cd = dot(-l, uLightDir[i].xyz);
      cone = smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.35), cd);
    }
    c += vAlbedo * uLightColor[i].rgb * (max(dot(n, l), 0.0) * fall * fall * cone);
  }
#endif
#ifdef NO_FOG
  fragColor = vec4(c, 1.0);
#else
  float f = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
  fragColor = vec4(mix(c, uFogColor, f), 1.0);
#endif
}
)";

// The sky's colour changes slowly across the screen: it is worked out at the corners of a
// grid of screen cells and blended between them, so a pixel costs nothing but the blend.
const char* kSkyVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunGlow;
out vec3 vColor;
void main() {
  vec4 nearPoint = uInvViewProj * vec4(aCorner, -1.0, 1.0);
  vec4 farPoint = uInvViewProj * vec4(aCorner, 1.0, 1.0);
  vec3 d = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float h = d.y;
  // A portrait camera sees little more than 20 degrees above the horizon: the sky turns to its
  // zenith colour by about 25 degrees, so what shows is the sky's blue, not only its haze.
  vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, sqrt(min(h * 2.4, 1.0)))
                    : mix(uHorizon, uGround, sqrt(min(-h * 2.4, 1.0)));
  c = mix(c, uFogColor, (1.0 - smoothstep(0.0, 0.1, abs(h))) * 0.6);
  float s = max(dot(d, -uSunDir), 0.0);
  c += uSunColor * (pow(s, 24.0) * 0.35 + pow(s, 4.0) * 0.12) * uSunGlow;
  vColor = c;
  gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

// Fog here weakens the blob instead of tinting it: the ground below is already fogged, so a shadow
// in full fog has strength 0 and vanishes.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aUvStrength;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec2 vUv;
out float vStrength;
void main() {
  float f = clamp((distance(aPosition, uCameraPos) - uFog.x) * uFog.y, 0.0, 1.0);
  vUv = aUvStrength.xy;
  vStrength = aUvStrength.z * (1.0 - f);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The UVs run from -1 to 1, so length(vUv) is 0 in the middle, 1 at the middle of an edge and
// about 1.41 in a corner; the fade ends at 1, which leaves an ellipse inside the quad. The colour
// is multiplied by alpha because Draw blends with GL_ONE as the source factor.
const char* kShadowFragment = R"(
in vec2 vUv;
in float vStrength;
out vec4 fragColor;
void main() {
  float a = (1.0 - smoothstep(0.3, 1.0, length(vUv))) * vStrength;
  fragColor = vec4(vec3(0.04, 0.05, 0.12) * a, a);
}
)";

// The colour is premultiplied, so fog scales all four channels at once. That fades a glowing
// particle with alpha 0 as well, which scaling alpha alone would not touch.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec2 vUv;
out vec4 vColor;
void main() {
  float f = clamp((distance(aPosition, uCameraPos) - uFog.x) * uFog.y, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor * (1.0 - f);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The rim scales colour and alpha together to keep the result premultiplied.
const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  // Round puffs with a soft rim, in keeping with the flat-shaded look.
  float a = 1.0 - smoothstep(0.7, 1.0, length(vUv));
  fragColor = vColor * a;
}
)";

// glUniform calls write to the program in use, so Use() on the same shader has to come before
// these helpers.
void Set(const GlShader& s, const char* name, Vec3 v) {
  glUniform3f(s.Uniform(name), v.x, v.y, v.z);
}
// glm stores matrices column by column, as GL expects, hence no transpose.
void Set(const GlShader& s, const char* name, const Mat4& m) {
  glUniformMatrix4fv(s.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

// Grows a dynamic buffer to hold `bytes` and fills it, orphaning the old storage so the driver
// never waits for a draw still reading it.
void Upload(GLenum target, unsigned buffer, std::size_t& capacity, const void* data,
            std::size_t bytes) {
  glBindBuffer(target, buffer);
  // Growth at least doubles the size, so a slowly rising count does not resize on each frame: from
  // 100 bytes, a need of 120 gives 200 and a need of 500 gives 500. The capacity never shrinks
  // here.
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  // The whole capacity is allocated again on each call, even when the data would fit; this is what
  // detaches the old storage. The buffer's name stays the same, so vertex arrays that refer to it
  // remain valid.
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Stops at a child that is a body of its own: it casts its own shadow.
void CollectShadowBounds(const GameObject& o, Bounds& out, bool root) {
  // An inactive object ends the walk for its whole subtree.
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    if (c->IsDestroyed()) continue;
    // This check has its own loop, run before any bounds are added, so a Rigidbody listed after a
    // MeshRenderer still keeps that mesh out of the parent's shadow. The root is exempt, being the
    // body the shadow is for.
    if (!root && dynamic_cast<const Rigidbody*>(c.get())) return;
  }
  for (const auto& c : o.components()) {
    if (c->IsDestroyed() || !c->enabled()) continue;
    if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->castShadows && r->mesh) {
      out.Encapsulate(r->worldBounds());
    }
  }
  for (const Transform* child : o.transform().children())
    CollectShadowBounds(child->gameObject(), out, false);
}

}  // namespace

// Names must match exactly, with no trimming: "sky,,fog" gives 1 | 4 = 5 and the empty name is
// passed over, while "sky, fog" gives only the sky and a warning about " fog".
unsigned ParseSkippedPasses(const char* list) {
  static constexpr std::pair<std::string_view, unsigned> kNames[] = {
      {"sky", kSkipSky},         {"meshes", kSkipMeshes},       {"fog", kSkipFog},
      {"shadows", kSkipShadows}, {"particles", kSkipParticles}, {"ui", kSkipUi},
      {"upscale", kSkipUpscale}};
  if (!list) return 0;
  unsigned skipped = 0;
  std::string_view rest(list);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    // The last name has no comma after it. npos + 1 wraps round to 0, so without this case substr
    // would return the same text again and the loop would not end.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (name.empty()) continue;
    const auto* found = std::find_if(std::begin(kNames), std::end(kNames),
                                     [name](const auto& n) { return n.first == name; });
    if (found == std::end(kNames)) {
      Log::Warning("MEANDER_SKIP_PASSES: no pass called '" + std::string(name) + "'");
      continue;
    }
    skipped |= found->second;
  }
  return skipped;
}

unsigned SkippedPassesFromEnvironment() {
  // getenv returns null for an unset variable, which the parser turns into 0.
  return ParseSkippedPasses(std::getenv("MEANDER_SKIP_PASSES"));
}

SceneRenderer::SceneRenderer() {
  // These are starting sizes, not limits: room for 1024 meshes, 64 shadows of six vertices and
  // 4096 particles of four. The vectors are cleared and refilled, keeping their storage, so a
  // typical frame need not allocate.
  items_.reserve(1024);
  instances_.reserve(1024);
  lights_.reserve(16);
  shadowVertices_.reserve(64 * 6);
  particleVertices_.reserve(4096 * 4);
}

SceneRenderer::~SceneRenderer() {
  // A zero name was never made, or was dropped by ForgetGl, and is skipped. Names that are still
  // set need their context to be current here.
  unsigned buffers[] = {instanceBuffer_, skyVbo_, shadowVbo_, particleVbo_, particleIbo_};
  for (unsigned b : buffers) {
    if (b) glDeleteBuffers(1, &b);
  }
  unsigned arrays[] = {skyVao_, shadowVao_, particleVao_};
  for (unsigned a : arrays) {
    if (a) glDeleteVertexArrays(1, &a);
  }
}

bool SceneRenderer::Init(unsigned skippedPasses) {
  // Stored before the shaders are built, since the fog bit is compiled into them as NO_FOG. The
  // other bits read in this class are tested by Draw on each frame.
  skipped_ = skippedPasses;
  return MakeShadersAndBuffers();
}

void SceneRenderer::ForgetGl() {
  for (GlShader* s : {&meshShader_, &meshLitShader_, &skyShader_, &shadowShader_, &particleShader_})
    s->Forget();
  instanceBuffer_ = skyVao_ = skyVbo_ = shadowVao_ = shadowVbo_ = 0;
  particleVao_ = particleVbo_ = particleIbo_ = 0;
  // With the capacities at zero the sizes match the missing buffers; MakeShadersAndBuffers sets
  // all three again.
  instanceCapacity_ = shadowCapacity_ = particleCapacity_ = 0;
  meshes_.Forget();
}

bool SceneRenderer::MakeGl(int& meshes) {
  // Zeroed first so that a failed build reports no meshes. The old names must already have been
  // dropped with ForgetGl, because the function below overwrites them without deleting. The
  // skipped passes given to Init still apply.
  meshes = 0;
  if (!MakeShadersAndBuffers()) return false;
  meshes = meshes_.Remake();
  return true;
}

bool SceneRenderer::MakeShadersAndBuffers() {
  // The defines go in front of both stages so that the vertex outputs and fragment inputs agree.
  // One pair of sources thus yields two programs, with and without point lights.
  const std::string plain = (skipped_ & kSkipFog) ? "#define NO_FOG 1\n" : "";
  const std::string lit = plain + "#define POINT_LIGHTS 1\n";
  // The chain stops at the first shader that fails, and no buffer has been made by then, so the
  // buffer names stay as they were.
  if (!meshShader_.Build("mesh", (plain + kMeshVertex).c_str(), (plain + kMeshFragment).c_str()) ||
      !meshLitShader_.Build("mesh (lit)", (lit + kMeshVertex).c_str(),
                            (lit + kMeshFragment).c_str()) ||
      !skyShader_.Build("sky", kSkyVertex, kSkyFragment) ||
      !shadowShader_.Build("shadow", kShadowVertex, kShadowFragment) ||
      !particleShader_.Build("particle", kParticleVertex, kParticleFragment)) {
    return false;
  }
  // No vertex array is set up for this buffer here: DrawMeshes attaches it to each mesh through
  // BindInstances. Its storage is allocated at the end of this function.
  glGenBuffers(1, &instanceBuffer_);

  // The sky's grid: triangles over the whole screen, finer from top to bottom, where the
  // gradient changes.
  std::vector<float> corners;
  // Maps grid indices to clip space: column 0 of 6 is -1, column 3 is 0 and column 6 is 1; row 10
  // of 40 is -0.5.
  auto corner = [&corners](int i, int j) {
    corners.push_back(-1.0f + 2.0f * static_cast<float>(i) / kSkyColumns);
    corners.push_back(-1.0f + 2.0f * static_cast<float>(j) / kSkyRows);
  };
  for (int j = 0; j < kSkyRows; ++j) {
    for (int i = 0; i < kSkyColumns; ++i) {
      // Two triangles for each cell, sharing the diagonal from (0,0) to (1,1). With 6 * 40 cells
      // that makes 1440 vertices, the count DrawSky passes.
      for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}})
        corner(i + di, j + dj);
    }
  }
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)),
               corners.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  glGenVertexArrays(1, &shadowVao_);
  glGenBuffers(1, &shadowVbo_);
  glBindVertexArray(shadowVao_);
  // glVertexAttribPointer records the buffer bound at the time of the call, so this bind has to
  // come before the pointers below. DrawShadows then needs only the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
  shadowCapacity_ = 64 * 6 * sizeof(ShadowVertex);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowCapacity_), nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex),
                        reinterpret_cast<const void*>(3 * sizeof(float)));

  // Particles: four corners each, two triangles by a fixed index pattern made once for the
  // largest budget, so no explosion ever needs a bigger buffer mid-play.
  const int maxParticles = particles_.capacity();
  std::vector<GLushort> indices(static_cast<std::size_t>(maxParticles) * 6);
  for (int i = 0; i < maxParticles; ++i) {
    // Indices are 16-bit, so the largest one, capacity * 4 - 1, must not pass 65535: the particle
    // capacity has to stay at 16384 or less.
    const auto b = static_cast<GLushort>(i * 4);
    // Particle 2, for example, has b = 8 and gets the indices 8, 9, 10 and 8, 10, 11.
    const GLushort quad[] = {b, static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                             b, static_cast<GLushort>(b + 2), static_cast<GLushort>(b + 3)};
    std::copy(std::begin(quad), std::end(quad), indices.begin() + i * 6);
  }
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);
  glBindVertexArray(particleVao_);
  // The element buffer binding belongs to the vertex array, so the array must be bound first.
  // DrawParticles relies on this and never binds the index buffer itself.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  particleCapacity_ = static_cast<std::size_t>(maxParticles) * 4 * sizeof(ParticleVertex);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr,
               GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, r)));
  // Unbound so that a later element buffer bind cannot replace the one stored in the particles'
  // vertex array.
  glBindVertexArray(0);
  instanceCapacity_ = 1024 * sizeof(MeshInstance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
               GL_STREAM_DRAW);
  return true;
}

int SceneRenderer::Preload(World& world, const TemplateLibrary& templates) {
  // The result is the difference between two readings of the counter, so uploads made before this
  // call do not count.
  const auto before = meshes_.uploads();
  // Built on inactive roots: nothing wakes, nothing starts, nothing is traced.
  Scene scratch(world, "(mesh preload)");
  std::vector<MeshRenderer*> found;
  templates.ForEach([&](const TemplateEntry& entry) {
    if (!entry.build) return;
    GameObject* root = scratch.CreateObject(entry.name);
    root->SetActive(false);
    scratch.BeginConstruction();
    entry.build(*root);
    scratch.EndConstruction();
    found.clear();
    root->GetComponentsInChildren(found, true);
    for (MeshRenderer* r : found)
      meshes_.Get(r->mesh);
  });
  return static_cast<int>(meshes_.uploads() - before);
}

// Fills the view, sky and fog members that Gather and all the passes read. Without a camera it
// falls back to a fixed view from 10 up and 30 behind the origin, looking along +z.
void SceneRenderer::SetUpView(Scene& scene, int width, int height) {
  Camera* camera = nullptr;
  for (const auto& o : scene.objects()) {
    if (o->IsDestroyed() || !o->activeInHierarchy()) continue;
    auto* c = o->GetComponent<Camera>();
    // The first match in the scene's object order wins; further main cameras are ignored.
    if (c && c->isMain && c->enabled()) {
      camera = c;
      break;
    }
  }
  float fov = 60.0f, nearClip = 0.3f, farClip = 1500.0f;
  Quat rotation = math::Identity();
  cameraPos_ = Vec3(0.0f, 10.0f, -30.0f);
  if (camera) {
    cameraPos_ = camera->transform().position();
    rotation = camera->transform().rotation();
    fov = math::Clamp(camera->fieldOfView, 1.0f, 179.0f);
    // The frustum's sides are scaled by the near distance and its depth terms are divided by far -
    // near, so a near of 0 or a far equal to near would divide by zero. The far limit uses the
    // near value already corrected.
    nearClip = std::max(camera->nearClip, 0.01f);
    farClip = std::max(camera->farClip, nearClip + 1.0f);
  }
  cameraRight_ = rotation * Vec3(1, 0, 0);
  cameraUp_ = rotation * Vec3(0, 1, 0);
  cameraForward_ = rotation * Vec3(0, 0, 1);
  // The world is left-handed (x right, y up, z ahead): the view keeps +x on the right of the
  // screen, which mirrors GL's convention, so front faces wind clockwise on screen.
  Mat4 view(1.0f);
  // glm indexes column first, so view[column][row]: the rows are right, up and minus forward. A
  // point 5 units ahead of the camera lands at z = -5, the side glm::frustum looks towards.
  view[0][0] = cameraRight_.x;
  view[1][0] = cameraRight_.y;
  view[2][0] = cameraRight_.z;
  view[0][1] = cameraUp_.x;
  view[1][1] = cameraUp_.y;
  view[2][1] = cameraUp_.z;
  view[0][2] = -cameraForward_.x;
  view[1][2] = -cameraForward_.y;
  view[2][2] = -cameraForward_.z;
  // The last column brings the camera's position to the origin, measured along the three rotated
  // axes.
  view[3][0] = -glm::dot(cameraRight_, cameraPos_);
  view[3][1] = -glm::dot(cameraUp_, cameraPos_);
  view[3][2] = glm::dot(cameraForward_, cameraPos_);
  // The reference view fitted into the safe area, the screen around it filled (Camera). The
  // target may be drawn smaller than the screen: the safe area is scaled with it.
  const float w = static_cast<float>(std::max(width, 1));
  const float h = static_cast<float>(std::max(height, 1));
  Camera::View v;
  if (camera) {
    const Screen& screen = scene.world().screen();
    const ScreenRect safe = screen.safeArea();
    // Scale from screen to target pixels: with a target half as wide as the screen, kx is 0.5 and
    // a safe area starting at x = 80 starts at 40.
    const float kx = w / static_cast<float>(std::max(screen.width(), 1));
    const float ky = h / static_cast<float>(std::max(screen.height(), 1));
    v = camera->ViewFor(w, h, {safe.x * kx, safe.y * ky, safe.width * kx, safe.height * ky});
  } else {
    const float tanV = std::tan(fov * 0.5f * math::kDegToRad);
    // Extents at distance 1 from the eye, multiplied by nearClip below. For 60 degrees and a 16:9
    // target, tanV is about 0.577 and the sides lie at about -1.026 and 1.026.
    v = {-tanV * w / h, tanV * w / h, -tanV, tanV};
  }
  const Mat4 projection = glm::frustum(v.left * nearClip, v.right * nearClip, v.bottom * nearClip,
                                       v.top * nearClip, nearClip, farClip);
  viewProj_ = projection * view;
  invViewProj_ = glm::inverse(viewProj_);
  // Gribb and Hartmann: the six clip planes from the rows of the matrix.
  for (int i = 0; i < 3; ++i) {
    for (int sign = 0; sign < 2; ++sign) {
      // Row 3 plus or minus row i. For i = 0, sign 0 gives w + x >= 0 (left) and sign 1 gives w -
      // x >= 0 (right); then come bottom, top, near and far. Points inside give a positive value
      // on each plane.
      glm::vec4 p;
      for (int c = 0; c < 4; ++c)
        p[c] = viewProj_[c][3] + (sign ? -viewProj_[c][i] : viewProj_[c][i]);
      // Scaling the normal to length 1 makes the plane equation a distance in world units, which
      // Visible compares with a radius. A zero normal is left alone to avoid dividing by it.
      const float len = glm::length(Vec3(p));
      planes_[i * 2 + sign] = len > 0.0f ? p / len : p;
    }
  }

  RenderSettings& settings = scene.System<RenderSettings>();
  static const SkyMaterial kDefaultSky;
  const SkyMaterial& sky = settings.skybox ? *settings.skybox : kDefaultSky;
  zenith_ = sky.zenith;
  horizon_ = sky.horizon;
  ground_ = sky.ground;
  fogColor_ = sky.fogColor;
  skyAmbient_ = sky.ambient;
  // Light for faces turned down: the sky's ambient dimmed, plus a little of the ground's colour.
  // With both at 0.5 it is 0.275 + 0.1 = 0.375.
  groundAmbient_ = sky.ambient * 0.55f + sky.ground * 0.2f;
  // Fog whose end does not lie beyond its start counts as off. The passes may therefore compute 1
  // / (end - start) whenever fog_ is set.
  fog_ = settings.fog && settings.fogEnd > settings.fogStart;
  fogStart_ = settings.fogStart;
  fogEnd_ = settings.fogEnd;
  groundHeight_ = settings.groundHeight;
  // What the fog hides completely is not drawn at all.
  cullDistance_ = fog_ ? std::min(farClip, fogEnd_ + 10.0f) : farClip;
}

bool SceneRenderer::Visible(Vec3 center, float radius) const {
  // Measured to the nearest point of the sphere, so a large object whose centre lies beyond the
  // limit is still drawn.
  if (glm::distance(center, cameraPos_) - radius > cullDistance_) return false;
  for (const glm::vec4& p : planes_) {
    // A sphere is dropped only when it lies wholly behind one plane: with radius 5, a centre 3
    // behind is kept and one 6 behind is not. Near the frustum's corners this can keep a sphere
    // that is out of sight, but it never drops one that reaches in.
    if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
  }
  return true;
}

void SceneRenderer::AddShadow(const GameObject& body) {
  Bounds b;
  CollectShadowBounds(body, b, true);
  // Nothing under this body casts a shadow.
  if (b.empty()) return;
  const Vec3 size = b.size();
  // Big things (a whole road) are not bodies that need a blob.
  if (size.x > 24.0f || size.z > 30.0f) return;
  const float height = std::max(0.0f, b.min.y - groundHeight_);
  // The blob fades as the body rises: 0.55 on the ground, 0.275 at a height of 5, and dropped by
  // the next line from about 9.8.
  const float strength = 0.55f * math::Clamp01(1.0f - height / 10.0f);
  if (strength <= 0.01f) return;
  const Vec3 c = b.center();
  // It also widens with height, by 8% a unit, so at 5 units it is 1.4 times as wide.
  const float spreadOut = 1.0f + height * 0.08f;
  // Half extents with a margin round the body: a body 2 wide on the ground gives (1 + 0.5) * 1.1 =
  // 1.65.
  const float hx = (size.x * 0.5f + 0.5f) * 1.1f * spreadOut;
  const float hz = (size.z * 0.5f + 0.4f) * 1.05f * spreadOut;
  // The larger half extent is enough as a radius, although the quad's corners reach further,
  // because the shader has faded the blob to nothing outside the ellipse.
  if (!Visible(Vec3(c.x, groundHeight_, c.z), std::max(hx, hz))) return;
  // Lifted slightly off the ground; together with the polygon offset in Draw this keeps the blob
  // from flickering against it.
  const float y = groundHeight_ + 0.04f;
  const ShadowVertex corners[4] = {{c.x - hx, y, c.z - hz, -1, -1, strength},
                                   {c.x + hx, y, c.z - hz, 1, -1, strength},
                                   {c.x + hx, y, c.z + hz, 1, 1, strength},
                                   {c.x - hx, y, c.z + hz, -1, 1, strength}};
  for (int i : {0, 1, 2, 0, 2, 3})
    shadowVertices_.push_back(corners[i]);
}

void SceneRenderer::Gather(Scene& scene, const QualityProfile& quality) {
  items_.clear();
  lights_.clear();
  shadowVertices_.clear();
  bool haveSun = false;
  // The sun's direction when the scene has no directional light; its colour for that case is set
  // after the loop.
  sunDir_ = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
  sunColor_ = Vec3(0.0f);
  // Lights are ranked by their distance to a point 30 units ahead of the camera, so those lighting
  // the view win over those behind it.
  const Vec3 focus = cameraPos_ + cameraForward_ * 30.0f;
  for (const auto& owned : scene.objects()) {
    const GameObject& o = *owned;
    if (o.IsDestroyed() || !o.activeInHierarchy()) continue;
    bool body = false;
    for (const auto& comp : o.components()) {
      Component* c = comp.get();
      if (c->IsDestroyed() || !c->enabled()) continue;
      if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
        if (!r->mesh || r->mesh->indices.empty()) continue;
        const Mat4 model = o.transform().localToWorldMatrix();
        const Bounds& local = r->mesh->bounds();
        const Vec3 center = Vec3(model * glm::vec4(local.center(), 1.0f));
        // The longest axis of the matrix gives a sphere that holds the mesh even under uneven
        // scaling. Local bounds of 2 x 2 x 1 have a diagonal of 3, so a radius of 1.5, which
        // becomes 3 at a largest scale of 2.
        const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                      glm::length(Vec3(model[2]))});
        const float radius = glm::length(local.size()) * 0.5f * scale;
        if (!Visible(center, radius)) continue;
        // A drawDistance of 0 or less sets no limit.
        if (r->drawDistance > 0.0f && glm::distance(center, cameraPos_) - radius > r->drawDistance)
          continue;
        // Asked for only after culling, so a mesh that is out of sight is not uploaded from here.
        // Item keeps the bare pointer, which has to stay valid until DrawMeshes has run.
        const GlMeshCache::GpuMesh* gpu = meshes_.Get(r->mesh);
        if (!gpu) continue;
        Item item;
        item.gpu = gpu;
        item.serial = gpu->serial;
        item.index = static_cast<int>(items_.size());
        // Sixteen floats, column by column, matching the shader's aModel0 to aModel3.
        std::copy(glm::value_ptr(model), glm::value_ptr(model) + 16, item.instance.model);
        item.instance.tint[0] = r->color.x;
        item.instance.tint[1] = r->color.y;
        item.instance.tint[2] = r->color.z;
        // The fourth tint channel carries emission, not opacity: the vertex shader adds it to the
        // light falling on the surface.
        item.instance.tint[3] = std::max(r->emission, 0.0f);
        items_.push_back(item);
      } else if (auto* l = dynamic_cast<Light*>(c)) {
        if (l->type == Light::Type::Directional) {
          // Further directional lights are ignored; they do not become point lights either.
          if (!haveSun) {
            haveSun = true;
            sunDir_ = glm::normalize(l->transform().forward());
            sunColor_ = l->color * std::max(l->intensity, 0.0f);
          }
        } else if (l->intensity > 0.0f && l->range > 0.0f && quality.pointLights > 0) {
          // The range is known to be above 0 here, which the fragment shader needs because it
          // divides by it.
          PointLight p;
          p.position = l->transform().position();
          p.color = l->color * l->intensity;
          p.range = l->range;
          p.direction = glm::normalize(l->transform().forward());
          // spotAngle is the whole cone, so half of it goes into the cosine: 60 degrees gives
          // cos(30) = 0.866. The -2 marks a point light.
          p.cosCone =
              l->type == Light::Type::Spot
                  ? std::cos(math::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * math::kDegToRad)
                  : -2.0f;
          // Measured to the edge of the light's reach; negative when the focus lies inside it.
          p.distance = glm::distance(p.position, focus) - p.range;
          // Not tested against the clip planes, since a light outside the picture can still shine
          // on what is in it.
          if (glm::distance(p.position, cameraPos_) - p.range < cullDistance_) lights_.push_back(p);
        }
      } else if (dynamic_cast<Rigidbody*>(c) || dynamic_cast<StillCopy*>(c)) {
        // Only noted here, so an object with both components still gets one shadow.
        body = true;
      }
    }
    if (body && quality.blobShadows) AddShadow(o);
  }
  // A directional light of intensity 0 does not come here: it set haveSun, so the scene keeps its
  // dark sun.
  if (!haveSun) sunColor_ = Vec3(0.9f);
  // No more than the list holds, the quality allows or the shader can take. With a quality of 0 no
  // light was added, so this is 0.
  const auto keep = std::min<std::size_t>(
      lights_.size(), static_cast<std::size_t>(std::min(quality.pointLights, kMaxPointLights)));
  // Only the nearest `keep` lights need ordering; the rest are cut off by the resize.
  std::partial_sort(
      lights_.begin(), lights_.begin() + static_cast<std::ptrdiff_t>(keep), lights_.end(),
      [](const PointLight& a, const PointLight& b) { return a.distance < b.distance; });
  lights_.resize(keep);
}

void SceneRenderer::DrawMeshes(int lightCount) {
  if (items_.empty()) return;
  // Same order on every run, so coplanar faces and shared edges come out the same.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    // The serial puts the instances of one mesh side by side, which the grouping loop below
    // depends on.
    return a.serial != b.serial ? a.serial < b.serial : a.index < b.index;
  });
  // Copied after the sort, so item i and instance i stay in step and a group's start doubles as
  // its place in the buffer.
  instances_.clear();
  for (const Item& i : items_)
    instances_.push_back(i.instance);
  Upload(GL_ARRAY_BUFFER, instanceBuffer_, instanceCapacity_, instances_.data(),
         instances_.size() * sizeof(MeshInstance));

  // The per-pixel light loop is paid for only in frames that have a light to show.
  const GlShader& s = lightCount > 0 ? meshLitShader_ : meshShader_;
  s.Use();
  Set(s, "uViewProj", viewProj_);
  Set(s, "uSunDir", sunDir_);
  Set(s, "uSunColor", sunColor_);
  Set(s, "uSkyAmbient", skyAmbient_);
  Set(s, "uGroundAmbient", groundAmbient_);
  Set(s, "uCameraPos", cameraPos_);
  Set(s, "uCameraForward", cameraForward_);
  Set(s, "uFogColor", fogColor_);
  // The shaders compute (depth - start) * scale, clamped to 0..1: a fog from 50 to 250 has scale
  // 0.005, so depth 150 is half fogged. Without fog the scale of 0 makes the factor 0 at any
  // normal depth.
  glUniform2f(s.Uniform("uFog"), fog_ ? fogStart_ : 1e9f,
              fog_ ? 1.0f / (fogEnd_ - fogStart_) : 0.0f);
  if (lightCount > 0) {
    // lightCount must not exceed kMaxPointLights; Gather's final resize sees to that.
    float pos[kMaxPointLights * 4] = {}, col[kMaxPointLights * 4] = {},
                                dir[kMaxPointLights * 4] = {};
    for (int i = 0; i < lightCount; ++i) {
      const PointLight& l = lights_[static_cast<std::size_t>(i)];
      const float p[] = {l.position.x, l.position.y, l.position.z, l.range};
      const float c[] = {l.color.x, l.color.y, l.color.z, 0.0f};
      const float d[] = {l.direction.x, l.direction.y, l.direction.z, l.cosCone};
      std::copy(p, p + 4, pos + i * 4);
      std::copy(c, c + 4, col + i * 4);
      std::copy(d, d + 4, dir + i * 4);
    }
    glUniform1i(s.Uniform("uLightCount"), lightCount);
    glUniform4fv(s.Uniform("uLightPos"), lightCount, pos);
    glUniform4fv(s.Uniform("uLightColor"), lightCount, col);
    glUniform4fv(s.Uniform("uLightDir"), lightCount, dir);
  }
  std::size_t start = 0;
  while (start < items_.size()) {
    std::size_t end = start + 1;
    // Items sorted as meshes A, A, A, B give one call with 3 instances from 0 and one with 1
    // instance from 3.
    while (end < items_.size() && items_[end].gpu == items_[start].gpu)
      ++end;
    const GlMeshCache::GpuMesh& gpu = *items_[start].gpu;
    // The group's first instance is chosen by a byte offset into the shared buffer, since neither
    // GL 3.3 nor ES 3.0 has a draw call that takes a base instance.
    GlMeshCache::BindInstances(gpu, instanceBuffer_, start * sizeof(MeshInstance));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(end - start));
    ++stats_.drawCalls;
    stats_.vertices += gpu.vertexCount * static_cast<int>(end - start);
    start = end;
  }
  glBindVertexArray(0);
}

void SceneRenderer::DrawSky() {
  skyShader_.Use();
  Set(skyShader_, "uInvViewProj", invViewProj_);
  Set(skyShader_, "uZenith", zenith_);
  Set(skyShader_, "uHorizon", horizon_);
  Set(skyShader_, "uGround", ground_);
  Set(skyShader_, "uFogColor", fogColor_);
  Set(skyShader_, "uSunDir", sunDir_);
  Set(skyShader_, "uSunColor", sunColor_);
  // Turns off only the halo round the sun in the sky; the sun's light on the meshes stays.
  glUniform1f(skyShader_.Uniform("uSunGlow"), sunGlow_ ? 1.0f : 0.0f);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
  ++stats_.drawCalls;
}

void SceneRenderer::DrawShadows() {
  if (shadowVertices_.empty()) return;
  Upload(GL_ARRAY_BUFFER, shadowVbo_, shadowCapacity_, shadowVertices_.data(),
         shadowVertices_.size() * sizeof(ShadowVertex));
  shadowShader_.Use();
  Set(shadowShader_, "uViewProj", viewProj_);
  Set(shadowShader_, "uCameraPos", cameraPos_);
  glUniform2f(shadowShader_.Uniform("uFog"), fog_ ? fogStart_ : 1e9f,
              fog_ ? 1.0f / (fogEnd_ - fogStart_) : 0.0f);
  glBindVertexArray(shadowVao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(shadowVertices_.size()));
  ++stats_.drawCalls;
}

void SceneRenderer::DrawParticles(Vec3 right, Vec3 up) {
  int glowStart = 0;
  // The camera's right and up axes are passed so that the quads can be turned to face it.
  particles_.BuildQuads(cameraPos_, right, up, particleVertices_, glowStart);
  if (particleVertices_.empty()) return;
  glBindVertexArray(particleVao_);
  // Vertices may grow past the first allocation, but the index buffer is fixed, so BuildQuads must
  // not give more quads than particles_.capacity().
  Upload(GL_ARRAY_BUFFER, particleVbo_, particleCapacity_, particleVertices_.data(),
         particleVertices_.size() * sizeof(ParticleVertex));
  particleShader_.Use();
  Set(particleShader_, "uViewProj", viewProj_);
  Set(particleShader_, "uCameraPos", cameraPos_);
  glUniform2f(particleShader_.Uniform("uFog"), fog_ ? fogStart_ : 1e9f,
              fog_ ? 1.0f / (fogEnd_ - fogStart_) : 0.0f);
  // Premultiplied colours: smoke covers what lies behind, flames (opacity 0) add to it, in one
  // draw.
  const auto quads = static_cast<GLsizei>(particleVertices_.size() / 4);
  glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
  ++stats_.drawCalls;
}

void SceneRenderer::Draw(Scene& scene, int width, int height, const QualityProfile& quality,
                         float dt) {
  stats_ = {};
  ++frame_;
  sunGlow_ = quality.sunGlow;
  SetUpView(scene, width, height);
  particles_.Update(scene, dt, quality.particleBudget);
  Gather(scene, quality);

  glEnable(GL_DEPTH_TEST);
  // The sky's vertices lie at depth 1, the far plane. With GL_LESS they would fail against a depth
  // buffer cleared to 1, and no sky would show.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  if (!(skipped_ & kSkipMeshes)) DrawMeshes(static_cast<int>(lights_.size()));

  // Shadows and particles are drawn over the ground without writing depth.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Stays off for the rest of the frame: the sky grid winds the other way round, and with GL_CW as
  // the front it would be culled.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative values pull the shadows towards the viewer in depth, so they pass the test against
  // the ground they lie on.
  glPolygonOffset(-1.0f, -4.0f);
  if (!(skipped_ & kSkipShadows)) DrawShadows();
  glDisable(GL_POLYGON_OFFSET_FILL);

  // The sky last among the opaque things: only the pixels nothing else covered pay for it.
  glDisable(GL_BLEND);
  if (!(skipped_ & kSkipSky)) DrawSky();
  // Particles come after the sky because they write no depth: a sky drawn later would paint over
  // each one seen against it.
  glEnable(GL_BLEND);
  if (!(skipped_ & kSkipParticles)) DrawParticles(cameraRight_, cameraUp_);
  // Clearing the depth buffer obeys this mask, so leaving it off would make the next clear of
  // depth do nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);

  // These counts come from the gathered lists, so a pass left out by skipped_ still reports its
  // items here, while drawCalls and vertices grow only when a pass runs.
  stats_.meshInstances = static_cast<int>(items_.size());
  stats_.shadows = static_cast<int>(shadowVertices_.size() / 6);
  stats_.particles = particles_.aliveCount();
  stats_.lights = static_cast<int>(lights_.size());
  // Meshes nobody holds any more give their GPU copies back now and then.
  if (frame_ % 300 == 0) meshes_.Sweep();
}

}  // namespace meander
