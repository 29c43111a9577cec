/*
 * Builds a static display scene from the vehicle templates. Registration hands the scene list a
 * builder, which lays out light, floor and scenery, then the vehicles, then the main camera.
 * Vehicles go through one helper that loads and instantiates a template, and its result can feed a
 * second that switches on a particle effect.
 */
#include "content/Showroom.h"

#include "content/TestTrackScenery.h"
#include "content/VehicleTemplates.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ProceduralMesh.h"

namespace meander {

namespace names = vehicle_templates;

namespace {

// Returns null when the template doesn't load, so a caller must check the result before using it.
GameObject* Place(Scene& scene, const char* name, Vec3 at, float yaw) {
  Prefab p = scene.world().LoadTemplate(name);
  return p ? scene.Instantiate(p, at, math::Euler(0, yaw, 0)) : nullptr;
}

// Shows an effect that only runs in play (boost flames, the smoke of a damaged car).
void Emit(GameObject* vehicle, const char* child) {
  if (!vehicle) return;
  // A missing child or emitter is skipped silently, so renaming the child in the template just
  // leaves the effect off.
  if (Transform* t = vehicle->transform().Find(child)) {
    if (auto* e = t->gameObject().GetComponent<ParticleEmitter>()) e->emitting = true;
  }
}

void Build(Scene& scene) {
  GameObject* sun = scene.CreateObject("Directional Light");
  sun->transform().SetRotation(math::Euler(50, -30, 0));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->intensity = 1.2f;
  light->color = Vec3(1.0f, 0.96f, 0.9f);

  GameObject* floor = scene.CreateObject("Floor");
  auto* box = floor->AddComponent<BoxCollider>();
  // One unit thick and centred at -0.5, so the top is at y = 0; the visible slab shares that top
  // but is only 30 wide.
  box->size = Vec3(200, 1, 200);
  box->center = Vec3(0, -0.5f, 0);
  // Static, so building the scene again reuses the same mesh.
  static const MeshRef slab = ProceduralMesh::Share(
      ProceduralMesh::Box({30, 1, 200}, {0, -0.5f, 0}, Vec3(0.36f, 0.37f, 0.4f)));
  auto* r = floor->AddComponent<MeshRenderer>();
  r->mesh = slab;
  r->castShadows = false;
  TestTrackScenery::Build(scene, -100.0f, 100.0f);

  // Two files of vehicles turned toward the camera, the small things in front.
  Emit(Place(scene, names::kPlayerCar, {-5, 0, 0}, 200), "BoostFlameLeft");
  Emit(Place(scene, names::kSedan, {6, 0, 2}, 160), "Smoke");
  // Yaw 180 would face straight back along -z; 200 and 160 turn 20 degrees to either side of it.
  Place(scene, names::kBus, {-7, 0, 22}, 200);
  Place(scene, names::kTruck, {7, 0, 24}, 160);
  Place(scene, names::kWreck, {-2, 0, 42}, 230);
  Place(scene, names::kHealthPickup, {9, 0, 40}, 0);
  Place(scene, names::kFlyingWheel, {-4, 1.2f, -12}, 0);
  Place(scene, names::kCardboardBoxes, {5, -4.4f, -10}, 20);
  Place(scene, names::kRubbish, {1, -3.0f, -6}, 0);

  GameObject* cam = scene.CreateObject("Main Camera");
  // From 15 up, a 22 degree downward pitch meets the ground about 37 ahead, near z = 7, among the
  // vehicles.
  cam->transform().SetPosition(Vec3(0, 15, -30));
  cam->transform().SetRotation(math::Euler(22, 0, 0));
  cam->AddComponent<Camera>()->isMain = true;
}

}  // namespace

void Showroom::Register(World& world) {
  world.scenes().Register("Showroom", Build);
}

}  // namespace meander
