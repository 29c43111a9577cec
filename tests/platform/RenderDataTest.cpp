// Render data used by the game headless: rendered extents, the main camera, emitters.

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderBounds.h"
#include "platform/time/Time.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

using RenderDataTest = WorldTest;

TEST_F(RenderDataTest, RenderedExtentCoversTheObjectAndItsDescendantsInWorldSpace) {
  GameObject* road = scene().CreateObject("Road");
  // The box is centred on its object, so 200 long at z = 100 it spans z 0 to 200.
  road->transform().SetPosition(Vec3(0, 0, 100));
  road->AddComponent<MeshRenderer>()->mesh =
      ProceduralMesh::Share(ProceduralMesh::Box({30, 1, 200}));
  GameObject* sign = scene().CreateObject("Sign", road);
  sign->transform().SetLocalPosition(Vec3(0, 0, 105));  // sticks out 5 + 0.5 past the end
  sign->AddComponent<MeshRenderer>()->mesh = ProceduralMesh::Share(ProceduralMesh::Box(Vec3(1)));
  // The sign sits at world z 205 and is 1 deep, reaching 205.5, so the union runs from 0 to 205.5.
  // Across x it lies inside the road's 30 and adds nothing.
  EXPECT_NEAR(RenderedExtent(*road, Axis::Z), 205.5f, 1e-3f);
  EXPECT_NEAR(RenderedExtent(*road, Axis::X), 30.0f, 1e-3f);
  // Turned a quarter about y, the road's length lies along x; scale counts too.
  road->transform().SetRotation(math::Euler(0, 90, 0));
  road->transform().SetLocalScale(Vec3(2, 1, 1));
  // The scale acts on the road's own x before the turn: 30 * 2 = 60, which now lies along world z.
  EXPECT_NEAR(RenderedExtent(*road, Axis::Z), 60.0f, 1e-3f);
  // Inactive children and objects without meshes add nothing.
  sign->SetActive(false);
  // With the sign still counted this would be 205.5.
  EXPECT_NEAR(RenderedExtent(*road, Axis::X), 200.0f, 1e-3f);
  EXPECT_EQ(RenderedExtent(*scene().CreateObject("Empty"), Axis::Y), 0.0f);
}

TEST_F(RenderDataTest, ProceduralMeshesHaveTheirSize) {
  EXPECT_EQ(ProceduralMesh::Box({2, 3, 4}, {1, 0, 0}).bounds().size(), Vec3(2, 3, 4));
  Mesh wheel = ProceduralMesh::Cylinder(0.5f, 0.4f, 0, 12);
  // The second argument is the length along x and the first a radius, giving 2 * 0.5 = 1 in y.
  EXPECT_NEAR(wheel.bounds().size().x, 0.4f, 1e-5f);
  EXPECT_NEAR(wheel.bounds().size().y, 1.0f, 1e-5f);
  EXPECT_EQ(wheel.triangleCount(), 12u * 4u);
  EXPECT_NEAR(ProceduralMesh::Sphere(2.0f).bounds().size().y, 4.0f, 1e-5f);
}

TEST_F(RenderDataTest, MainCameraIsTheFirstActiveCameraMarkedMain) {
  EXPECT_EQ(Camera::FindMain(scene()), nullptr);
  // Created first but left unmarked, so this also relies on isMain being false by default.
  scene().CreateObject("Overlay")->AddComponent<Camera>();
  auto* off = scene().CreateObject("Off")->AddComponent<Camera>();
  off->isMain = true;
  // Marked main, yet passed over because its object is inactive.
  off->gameObject().SetActive(false);
  auto* main = scene().CreateObject("Main Camera")->AddComponent<Camera>();
  main->isMain = true;
  EXPECT_EQ(Camera::FindMain(scene()), main);
}

TEST_F(RenderDataTest, EmitterEmitsInGameTimeWhileOnAndEndsWhenDone) {
  auto* e = scene().CreateObject("Flame")->AddComponent<ParticleEmitter>();
  e->rate = 30.0f;
  // The control is held by value but still switches the emitter it came from.
  ParticleEmitter::Emission em = e->emission();
  em.SetEnabled(false);
  StepSeconds(1.0);
  EXPECT_EQ(e->emitted(), 0.0f);
  em.SetEnabled(true);
  Time::SetTimeScale(2.0f);
  StepSeconds(1.0);
  // One stepped second at time scale 2 is 2 s of game time, so 30 * 2 = 60, give or take a
  // particle.
  EXPECT_NEAR(e->emitted(), 60.0f, 1.0f);
  // A handle tests false once its object is destroyed, whereas the raw pointer b must not be used
  // after that.
  Handle<GameObject> burst = scene().CreateObject("Burst");
  auto* b = burst->AddComponent<ParticleEmitter>();
  b->duration = 0.5f;
  b->lifetime = 0.5f;
  // The end comes at duration plus lifetime, 0.5 + 0.5 = 1 s of game time. The time scale is still
  // 2, so the steps below reach 0.9 s, then 1.1 s.
  b->destroyWhenDone = true;
  ParticleEmitter::Emission gone = b->emission();
  StepSeconds(0.45);  // 0.9 s of game time
  EXPECT_TRUE(burst);
  StepSeconds(0.1);
  EXPECT_FALSE(burst);
  // An emission control of a destroyed emitter does nothing.
  gone.SetEnabled(true);
  EXPECT_FALSE(gone.enabled());
}

}  // namespace
}  // namespace meander::test
