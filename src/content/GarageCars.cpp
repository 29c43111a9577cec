/*
 * Holds the price list of the player's cars and builds the two that come after car 0. Each builder
 * first runs car 0's builder on the same object and then adjusts the components it finds there, so
 * a change to the base car reaches the others too. The base template is looked up when a builder
 * runs, so it has to be registered by then; if it is not, the object is left as it was.
 */
#include "content/GarageCars.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "content/VehicleTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/system/Log.h"
#include "vehicles/FrontCrash.h"
#include "vehicles/RacerController.h"

namespace meander {

namespace {

const Vec3 kGlass{0.25f, 0.3f, 0.35f};
const Vec3 kTrim{0.12f, 0.12f, 0.13f};

Mat4 At(Vec3 p) {
  return glm::translate(Mat4(1.0f), p);
}

// The sports car: low and wide-looking, a short glass canopy set back, a spoiler over the tail.
MeshRef SportBody() {
  // Made on the first call and then shared by each sports car, so altering this mesh in place
  // would alter them all.
  static const MeshRef mesh = [] {
    const Vec3 paint{0.98f, 0.78f, 0.1f};
    Mesh m;
    // The body spans y 0 to 0.9 and the canopy starts exactly there (1.25 - 0.35). The front is
    // towards +z.
    m.Append(ProceduralMesh::Box({3.6f, 0.9f, 8.0f}), At({0, 0.45f, 0}), paint);
    m.Append(ProceduralMesh::Box({3.0f, 0.7f, 3.0f}), At({0, 1.25f, -0.9f}), kGlass);
    m.Append(ProceduralMesh::Box({3.4f, 0.15f, 0.8f}), At({0, 1.45f, -3.6f}), kTrim);
    m.Append(ProceduralMesh::Box({0.2f, 0.5f, 0.4f}), At({-1.2f, 1.1f, -3.6f}), kTrim);
    m.Append(ProceduralMesh::Box({0.2f, 0.5f, 0.4f}), At({1.2f, 1.1f, -3.6f}), kTrim);
    m.Append(ProceduralMesh::Box({3.0f, 0.12f, 2.4f}), At({0, 0.96f, 2.6f}), Vec3(0.1f));
    return ProceduralMesh::Share(std::move(m));
  }();
  return mesh;
}

// The van: a tall box with a long glass band and a short bonnet.
MeshRef VanBody() {
  static const MeshRef mesh = [] {
    const Vec3 paint{0.92f, 0.94f, 0.95f};
    const Vec3 stripe{0.1f, 0.55f, 0.6f};
    Mesh m;
    m.Append(ProceduralMesh::Box({3.6f, 1.2f, 8.0f}), At({0, 0.6f, 0}), paint);
    // The stripe is 0.02 wider and longer than the body, so it stands 0.01 proud on each side
    // instead of flickering in the same plane.
    m.Append(ProceduralMesh::Box({3.62f, 0.3f, 8.02f}), At({0, 1.0f, 0}), stripe);
    m.Append(ProceduralMesh::Box({3.5f, 1.4f, 6.2f}), At({0, 1.9f, -0.9f}), paint);
    m.Append(ProceduralMesh::Box({3.52f, 0.6f, 5.6f}), At({0, 2.1f, -0.6f}), kGlass);
    m.Append(ProceduralMesh::Box({3.0f, 0.15f, 4.0f}), At({0, 2.68f, -1.2f}), kTrim);
    return ProceduralMesh::Share(std::move(m));
  }();
  return mesh;
}

// Runs car 0's builder on `root`; false, logged, when that template is not registered.
bool BuildBase(GameObject& root) {
  Prefab base = root.world().templates().Find(vehicle_templates::kPlayerCar);
  if (!base) {
    Log::Error(std::string("GarageCars: no template \"") + vehicle_templates::kPlayerCar +
               "\" to build " + root.name() + " on");
    return false;
  }
  base.entry()->build(root);
  return true;
}

// Changes only the mesh that is shown; a car without a body object or a renderer on it keeps the
// base look.
void Repaint(RacerController& racer, const MeshRef& body) {
  if (!racer.carBody) return;
  if (auto* renderer = racer.carBody->GetComponent<MeshRenderer>()) renderer->mesh = body;
}

}  // namespace

const std::vector<GarageCar>& GarageCars::Cars() {
  // The position in this list is the car number, so a new car belongs at the end: inserting one
  // earlier would renumber those after it.
  static const std::vector<GarageCar> cars = {
      {vehicle_templates::kPlayerCar,
       0,
       {150, 300, 600, 1200},
       {200, 400, 800},
       {250, 500, 1000},
       "img_wreck_car_0"},
      {kSport, 1500, {250, 500, 1000, 2000}, {300, 600, 1200}, {350, 700, 1400}, "img_wreck_car_1"},
      {kVan, 4000, {200, 400, 800, 1600}, {400, 800, 1600}, {300, 600, 1200}, "img_wreck_car_2"},
  };
  return cars;
}

std::vector<std::string> GarageCars::CarTemplateNames() {
  std::vector<std::string> names;
  for (const GarageCar& car : Cars())
    names.push_back(car.templateName);
  return names;
}

// Each price buys one level, so the longest table gives the highest level: 3 with the present
// list.
int GarageCars::MaxBoostLevel() {
  std::size_t most = 0;
  for (const GarageCar& car : Cars())
    most = std::max(most, car.boostPrice.size());
  return static_cast<int>(most);
}

void GarageCars::BuildSport(GameObject& root) {
  if (!BuildBase(root)) return;
  // Quicker, and more fragile: it starts with less health and every level adds less.
  if (auto* racer = root.GetComponent<RacerController>()) {
    racer->moveSpeed *= 1.08f;
    racer->maxPower *= 1.08f;
    Repaint(*racer, SportBody());
  }
  // Five entries for health levels 0 to 4, matching the four health prices in Cars(); adding a
  // price needs another entry here.
  if (auto* crash = root.GetComponent<FrontCrash>()) crash->healthUpgrade = {80, 95, 110, 125, 140};
}

void GarageCars::BuildVan(GameObject& root) {
  if (!BuildBase(root)) return;
  // Slower, and tough.
  if (auto* racer = root.GetComponent<RacerController>()) {
    racer->moveSpeed *= 0.94f;
    Repaint(*racer, VanBody());
  }
  if (auto* crash = root.GetComponent<FrontCrash>())
    crash->healthUpgrade = {150, 180, 210, 240, 270};
}

void GarageCars::Register(World& world) {
  world.templates().Register(kSport, BuildSport);
  world.templates().Register(kVan, BuildVan);
}

}  // namespace meander
