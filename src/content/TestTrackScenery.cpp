/*
 * Dresses the test track: builds meshes for the markings, the ground and several sets of trees and
 * rocks, then repeats them in pieces along z and sets the scene's sky and fog. The meshes are
 * modelled around the middle of a piece, from -100 to 100, so Build places each piece by its
 * centre. Placement comes from a hash of fixed numbers instead of a random generator, and the
 * finished meshes are shared by all pieces and all scenes.
 */
#include "content/TestTrackScenery.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderSettings.h"
#include "state/Road.h"

namespace meander {

namespace {

const Vec3 kMarking{0.97f, 0.97f, 0.92f};
const Vec3 kGrass{0.42f, 0.74f, 0.32f};
const Vec3 kVerge{0.86f, 0.8f, 0.6f};
const Vec3 kTrunk{0.5f, 0.34f, 0.2f};
const Vec3 kLeaves{0.2f, 0.6f, 0.3f};
const Vec3 kLeavesLight{0.36f, 0.72f, 0.3f};
const Vec3 kRock{0.62f, 0.6f, 0.58f};

// Build lists one Trees call for each variant, so changing this number means changing that list
// too.
constexpr int kVariants = 4;

Mat4 At(Vec3 p) {
  return glm::translate(Mat4(1.0f), p);
}

// A small deterministic hash, so the scenery is the same on every run.
float Hash(int a, int b) {
  // The arithmetic is unsigned, so overflow simply wraps and negative inputs are fine as well.
  std::uint32_t h =
      static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 16 bits are divided by 65535, so the result runs from 0 to 1 with both ends possible.
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

MeshRef Markings() {
  Mesh m;
  const float L = TestTrackScenery::kPieceLength;
  for (float x : road::kLaneLineX) {
    // Dashes 5 long start every 12 units, leaving gaps of 7. The last one starts at 192 and ends
    // at 197, inside the piece.
    for (float z = 0.0f; z < L; z += 12.0f)
      m.Append(ProceduralMesh::Box({0.35f, 0.04f, 5.0f}, {x, 0.02f, z + 2.5f - L * 0.5f}, kMarking),
               Mat4(1.0f));
  }
  for (float x : {-13.4f, 13.4f})
    m.Append(ProceduralMesh::Box({0.4f, 0.04f, L}, {x, 0.02f, 0.0f}, kMarking), Mat4(1.0f));
  m.RecalculateBounds();
  return ProceduralMesh::Share(std::move(m));
}

MeshRef Ground() {
  Mesh m;
  const float L = TestTrackScenery::kPieceLength;
  // The verge covers x 15 to 19 and the grass 19 to 319, so they meet without overlapping. Their
  // tops lie at 0.01 and -0.02, which keeps the grass slightly lower.
  for (float side : {-1.0f, 1.0f}) {
    m.Append(ProceduralMesh::Box({4.0f, 0.1f, L}, {side * 17.0f, -0.04f, 0.0f}, kVerge),
             Mat4(1.0f));
    m.Append(ProceduralMesh::Box({300.0f, 0.1f, L}, {side * 169.0f, -0.07f, 0.0f}, kGrass),
             Mat4(1.0f));
  }
  m.RecalculateBounds();
  return ProceduralMesh::Share(std::move(m));
}

void Tree(Mesh& m, Vec3 at, float scale, bool light) {
  // The scale is applied before the move, so a tree grows from its foot and stays on the ground.
  const Mat4 base = glm::scale(At(at), Vec3(scale));
  // A square trunk and two open cones: few vertices, as a roadside full of trees needs.
  m.Append(ProceduralMesh::Cone(0.4f, 2.0f, 4, kTrunk, 0.3f, false), base);
  const Vec3 leaves = light ? kLeavesLight : kLeaves;
  // The crown starts at 1.6, below the trunk's top at 2.0, and the upper cone at 3.8, inside the
  // lower one that ends at 5.6, so no gap shows between the parts.
  m.Append(ProceduralMesh::Cone(2.6f, 4.0f, 6, leaves, 0.0f, false), base * At({0, 1.6f, 0}));
  m.Append(ProceduralMesh::Cone(1.9f, 3.4f, 6, leaves * 1.1f, 0.0f, false),
           base * At({0, 3.8f, 0}));
}

MeshRef Trees(int variant) {
  Mesh m;
  const float L = TestTrackScenery::kPieceLength;
  for (int i = 0; i < 36; ++i) {
    const float side = (i % 2 == 0) ? -1.0f : 1.0f;
    // Multiplying two hashes crowds the trees towards the road: two values of 0.5 give 22 + 22.5 =
    // 44.5, where a single one would give 67. The range is 22 to 112 from the centre.
    const float x = side * (22.0f + 90.0f * Hash(variant, i * 3) * Hash(variant, i * 3 + 7));
    const float z = L * Hash(variant, i * 3 + 1) - L * 0.5f;
    const float s = 0.8f + 0.9f * Hash(variant, i * 3 + 2);
    Tree(m, {x, 0.0f, z}, s, Hash(variant + 11, i) > 0.5f);
  }
  for (int i = 0; i < 10; ++i) {
    const float side = (i % 2 == 0) ? -1.0f : 1.0f;
    const float x = side * (19.0f + 40.0f * Hash(variant + 5, i));
    const float z = L * Hash(variant + 6, i) - L * 0.5f;
    const float r = 0.6f + 1.2f * Hash(variant + 7, i);
    // The flattened rock reaches 0.7 r from a centre at 0.3 r, so it stands r high with 0.4 r sunk
    // in the ground.
    m.Append(ProceduralMesh::Sphere(r, 2, kRock),
             glm::scale(At({x, r * 0.3f, z}), Vec3(1.3f, 0.7f, 1.0f)));
  }
  m.RecalculateBounds();
  return ProceduralMesh::Share(std::move(m));
}

void AddPiece(Scene& scene, const char* name, Vec3 at, const MeshRef& mesh) {
  GameObject* o = scene.CreateObject(name);
  o->transform().SetPosition(at);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->castShadows = false;
}

}  // namespace

void TestTrackScenery::Build(Scene& scene, float fromZ, float toZ) {
  // Made on the first call and kept, so later pieces and scenes reuse the same meshes.
  static const MeshRef markings = Markings();
  static const MeshRef ground = Ground();
  static const std::array<MeshRef, kVariants> trees = {Trees(0), Trees(1), Trees(2), Trees(3)};
  int n = 0;
  // Here z is a piece's centre, and a piece is added while its near end lies before toZ. The
  // stretch is thus rounded up to whole pieces: 0 to 500 gives centres 100, 300 and 500 and
  // reaches 600. An empty range adds none.
  for (float z = fromZ + kPieceLength * 0.5f; z - kPieceLength * 0.5f < toZ;
       z += kPieceLength, ++n) {
    AddPiece(scene, "RoadMarkings", {0, 0, z}, markings);
    AddPiece(scene, "Ground", {0, 0, z}, ground);
    AddPiece(scene, "Trees", {0, 0, z}, trees[static_cast<std::size_t>(n % kVariants)]);
  }
  RenderSettings& settings = scene.System<RenderSettings>();
  auto sky = std::make_shared<SkyMaterial>();
  sky->name = "TestTrackSky";
  sky->zenith = Vec3(0.2f, 0.48f, 0.92f);
  sky->horizon = Vec3(0.7f, 0.85f, 0.98f);
  sky->ground = Vec3(0.42f, 0.62f, 0.34f);
  sky->fogColor = Vec3(0.76f, 0.87f, 0.97f);
  sky->ambient = Vec3(0.5f, 0.56f, 0.66f);
  settings.skybox = sky;
  settings.fog = true;
  settings.fogStart = 120.0f;
  settings.fogEnd = 650.0f;
}

}  // namespace meander
