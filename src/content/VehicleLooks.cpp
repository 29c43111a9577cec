#include "content/VehicleLooks.h"

#include <array>
#include <initializer_list>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ParticleEmitter.h"
#include "platform/render/ProceduralMesh.h"

namespace meander {

namespace {

// A bright, friendly palette: saturated paint, blue-grey glass, near-black rubber.
const Vec3 kPlayerPaint{0.93f, 0.2f, 0.16f};
const Vec3 kSedanPaint{0.22f, 0.5f, 0.9f};
const Vec3 kBusPaint{1.0f, 0.78f, 0.16f};
const Vec3 kTruckPaint{0.25f, 0.68f, 0.38f};
const Vec3 kGlass{0.22f, 0.3f, 0.42f};
const Vec3 kTrim{0.16f, 0.17f, 0.2f};
const Vec3 kWhite{0.96f, 0.96f, 0.94f};
const Vec3 kTyre{0.11f, 0.11f, 0.12f};
const Vec3 kHub{0.78f, 0.8f, 0.84f};
const Vec3 kHeadlamp{1.0f, 0.97f, 0.82f};
const Vec3 kTailLamp{1.0f, 0.16f, 0.12f};
const Vec3 kCardboard{0.8f, 0.6f, 0.36f};
const Vec3 kTape{0.93f, 0.8f, 0.55f};
const Vec3 kWood{0.62f, 0.42f, 0.26f};
const Vec3 kCharred{0.2f, 0.19f, 0.18f};
const Vec3 kRust{0.42f, 0.25f, 0.14f};
const Vec3 kBag{0.12f, 0.13f, 0.17f};
const Vec3 kBagTie{0.95f, 0.78f, 0.2f};
// The meander car: purple with a yellow stripe. Its lamp lenses are coloured so that, lit (and so
// several times brighter), each still shows its own colour: the amber keeps little green, or it
// would burn to the stripe's yellow.
const Vec3 kMeanderPaint{0.55f, 0.22f, 0.78f};
const Vec3 kMeanderStripe{1.0f, 0.85f, 0.1f};
const Vec3 kMeanderGlass{0.25f, 0.3f, 0.35f};
const Vec3 kLampHousing{0.07f, 0.07f, 0.08f};
const Vec3 kBrakeRed{1.0f, 0.06f, 0.04f};
const Vec3 kReverseWhite{1.0f, 0.98f, 0.92f};
const Vec3 kIndicatorAmber{1.0f, 0.16f, 0.0f};

Mat4 At(Vec3 p) {
  return glm::translate(Mat4(1.0f), p);
}

void Box(Mesh& m, Vec3 size, Vec3 centre, Vec3 color) {
  m.Append(ProceduralMesh::Box(size, centre, color), Mat4(1.0f));
}

// A car seen from the side: a lower body in paint and a cabin whose sides, windscreen and rear
// window are glass under a painted roof. Outlines are (z, y).
void CarShape(Mesh& m, float width, const std::vector<Vec2>& lower, const std::vector<Vec2>& cabin,
              Vec3 paint) {
  m.Append(ProceduralMesh::Extrusion(lower, width, paint), Mat4(1.0f));
  // The cabin's edges in order: windscreen, roof, rear window, floor (hidden).
  m.Append(ProceduralMesh::Extrusion(cabin, width * 0.86f, kGlass, {kGlass, paint, kGlass, paint}),
           Mat4(1.0f));
}

void Bumpers(Mesh& m, float width, float halfLength, float height) {
  Box(m, {width + 0.1f, 0.32f, 0.3f}, {0, height, halfLength}, kTrim);
  Box(m, {width + 0.1f, 0.32f, 0.3f}, {0, height, -halfLength}, kTrim);
}

Mesh Lamps(float halfWidth, float front, float rear, float height, Vec2 size) {
  Mesh m;
  for (float x : {-halfWidth, halfWidth}) {
    Box(m, {size.x, size.y, 0.1f}, {x, height, front}, kHeadlamp);
    Box(m, {size.x, size.y * 0.8f, 0.1f}, {x, height + 0.05f, rear}, kTailLamp);
  }
  return m;
}

MeshRef Share(Mesh m) {
  m.RecalculateBounds();
  return ProceduralMesh::Share(std::move(m));
}

}  // namespace

const MeshRef& VehicleLooks::PlayerBody() {
  static const MeshRef mesh = [] {
    Mesh m;
    CarShape(m, 3.6f,
             {{-4.0f, 0.4f},
              {4.0f, 0.4f},
              {4.0f, 0.95f},
              {3.7f, 1.18f},
              {1.0f, 1.3f},
              {-3.8f, 1.3f},
              {-4.0f, 1.05f}},
             {{1.0f, 1.3f}, {-0.4f, 1.98f}, {-2.3f, 1.98f}, {-3.4f, 1.3f}}, kPlayerPaint);
    Bumpers(m, 3.6f, 3.95f, 0.6f);
    // A white racing stripe over the roof and along the flanks, and a rear wing.
    Box(m, {0.7f, 0.04f, 1.95f}, {0, 2.0f, -1.35f}, kWhite);
    Box(m, {3.62f, 0.14f, 6.2f}, {0, 0.86f, -0.1f}, kWhite);
    Box(m, {3.4f, 0.12f, 0.75f}, {0, 1.78f, -3.6f}, kPlayerPaint * 0.8f);
    for (float x : {-1.2f, 1.2f})
      Box(m, {0.16f, 0.5f, 0.3f}, {x, 1.5f, -3.6f}, kTrim);
    return Share(std::move(m));
  }();
  return mesh;
}

const MeshRef& VehicleLooks::PlayerLamps() {
  static const MeshRef mesh = Share(Lamps(1.2f, 4.02f, -4.02f, 0.98f, {0.8f, 0.26f}));
  return mesh;
}

const MeshRef& VehicleLooks::SedanBody() {
  static const MeshRef mesh = [] {
    Mesh m;
    CarShape(m, 3.6f,
             {{-4.0f, 0.4f},
              {4.0f, 0.4f},
              {4.0f, 1.05f},
              {3.6f, 1.35f},
              {1.3f, 1.45f},
              {-3.7f, 1.45f},
              {-4.0f, 1.12f}},
             {{1.3f, 1.45f}, {0.3f, 2.4f}, {-2.4f, 2.4f}, {-3.2f, 1.45f}}, kSedanPaint);
    Bumpers(m, 3.6f, 3.95f, 0.62f);
    return Share(std::move(m));
  }();
  return mesh;
}

const MeshRef& VehicleLooks::SedanLamps() {
  static const MeshRef mesh = Share(Lamps(1.2f, 4.02f, -4.02f, 1.05f, {0.75f, 0.26f}));
  return mesh;
}

const MeshRef& VehicleLooks::BusBody() {
  static const MeshRef mesh = [] {
    Mesh m;
    // A long box with rounded-off front edges.
    m.Append(ProceduralMesh::Extrusion({{-7.0f, 0.45f},
                                        {7.0f, 0.45f},
                                        {7.0f, 3.8f},
                                        {6.8f, 4.1f},
                                        {-6.9f, 4.1f},
                                        {-7.0f, 3.9f}},
                                       4.0f, kBusPaint),
             Mat4(1.0f));
    // Windows all along both sides, the windscreen, and a white roof.
    Box(m, {4.03f, 1.15f, 11.6f}, {0, 2.95f, -0.6f}, kGlass);
    Box(m, {3.5f, 1.7f, 0.06f}, {0, 2.75f, 7.01f}, kGlass);
    Box(m, {3.5f, 0.9f, 0.06f}, {0, 3.1f, -7.01f}, kGlass);
    Box(m, {3.7f, 0.16f, 13.4f}, {0, 4.17f, 0}, kWhite);
    Box(m, {4.04f, 0.22f, 14.0f}, {0, 1.55f, 0}, kWhite);
    Bumpers(m, 4.0f, 7.0f, 0.65f);
    return Share(std::move(m));
  }();
  return mesh;
}

const MeshRef& VehicleLooks::BusLamps() {
  static const MeshRef mesh = Share(Lamps(1.4f, 7.05f, -7.05f, 1.0f, {0.7f, 0.35f}));
  return mesh;
}

const MeshRef& VehicleLooks::TruckBody() {
  static const MeshRef mesh = [] {
    Mesh m;
    // The cab at the front, its windscreen leaning back a little.
    m.Append(ProceduralMesh::Extrusion(
                 {{2.3f, 0.6f}, {6.0f, 0.6f}, {6.0f, 2.6f}, {5.6f, 4.2f}, {2.3f, 4.2f}}, 4.0f,
                 kTruckPaint, {kTruckPaint, kTruckPaint, kGlass, kTruckPaint, kTruckPaint}),
             Mat4(1.0f));
    for (float x : {-2.01f, 2.01f})
      Box(m, {0.04f, 1.1f, 1.8f}, {x, 3.3f, 4.3f}, kGlass);  // side windows
    Box(m, {3.6f, 0.5f, 11.8f}, {0, 0.85f, 0}, kTrim);       // chassis
    // An open wooden bed piled high with cardboard boxes, the load the truck spills.
    Box(m, {4.0f, 0.3f, 8.2f}, {0, 1.25f, -1.8f}, kWood);
    for (float x : {-1.94f, 1.94f}) {
      Box(m, {0.12f, 0.9f, 8.2f}, {x, 1.85f, -1.8f}, kWood * 0.85f);
    }
    Box(m, {4.0f, 0.9f, 0.12f}, {0, 1.85f, -5.84f}, kWood * 0.85f);
    for (int i = 0; i < 8; ++i) {
      const float x = (i % 2 == 0) ? -0.95f : 0.95f;
      const float z = -5.0f + static_cast<float>(i / 2) * 1.95f;
      const float h = (i % 3 == 0) ? 1.6f : 1.75f;
      Box(m, {1.8f, h, 1.8f}, {x, 1.4f + h * 0.5f, z}, kCardboard * (i % 2 == 0 ? 1.0f : 0.92f));
      Box(m, {0.36f, h + 0.02f, 1.82f}, {x, 1.4f + h * 0.5f, z}, kTape);
      if (i % 3 != 1) {
        Box(m, {1.6f, 1.2f, 1.6f}, {x * 0.98f, 1.4f + h + 0.6f, z + 0.1f}, kCardboard * 0.96f);
        Box(m, {0.32f, 1.22f, 1.62f}, {x * 0.98f, 1.4f + h + 0.6f, z + 0.1f}, kTape);
      }
    }
    Bumpers(m, 4.0f, 6.0f, 0.75f);
    return Share(std::move(m));
  }();
  return mesh;
}

const MeshRef& VehicleLooks::TruckLamps() {
  static const MeshRef mesh = Share(Lamps(1.45f, 6.05f, -6.0f, 1.2f, {0.7f, 0.3f}));
  return mesh;
}

const MeshRef& VehicleLooks::Wheel() {
  static const MeshRef mesh = [] {
    Mesh m;
    // Nine sides read as round at play distance; the hub is two caps just proud of the tyre.
    m.Append(ProceduralMesh::Cylinder(0.65f, 0.5f, 0, 9, kTyre), Mat4(1.0f));
    m.Append(ProceduralMesh::Disc(0.34f, 0.26f, 1, 6, kHub), Mat4(1.0f));
    m.Append(ProceduralMesh::Disc(0.34f, -0.26f, -1, 6, kHub), Mat4(1.0f));
    return Share(std::move(m));
  }();
  return mesh;
}

const MeshRef& VehicleLooks::MeanderBody() {
  static const MeshRef mesh = [] {
    Mesh m;
    // A body narrower than the car, so the wheels stand out at its corners; the rear is a dark
    // housing the lamps light up in.
    Box(m, {3.1f, 1.1f, 8.0f}, {0, 1.15f, 0}, kMeanderPaint);
    Box(m, {3.14f, 0.22f, 7.2f}, {0, 1.35f, 0}, kMeanderStripe);
    Box(m, {3.12f, 0.72f, 0.04f}, {0, 1.4f, -4.0f}, kLampHousing);
    Box(m, {2.8f, 0.95f, 4.3f}, {0, 2.17f, -0.85f}, kMeanderGlass);
    Box(m, {2.84f, 0.1f, 4.0f}, {0, 2.67f, -0.85f}, kMeanderPaint);
    // The light bar's base on the roof; its lenses are the indicators'.
    Box(m, {2.7f, 0.16f, 0.7f}, {0, 2.8f, -0.6f}, kTrim);
    Box(m, {3.3f, 0.26f, 0.3f}, {0, 0.62f, -3.98f}, kTrim);
    Box(m, {3.3f, 0.35f, 0.3f}, {0, 0.75f, 3.98f}, kTrim);
    for (float x : {-1.0f, 1.0f})
      Box(m, {0.7f, 0.3f, 0.06f}, {x, 1.35f, 4.02f}, kHeadlamp);
    return Share(std::move(m));
  }();
  return mesh;
}

namespace {

MeshRef MeanderWheelMesh(int sides, std::initializer_list<int> rims) {
  Mesh m;
  const float face = VehicleLooks::kMeanderWheelWidth * 0.5f;
  m.Append(ProceduralMesh::Cylinder(VehicleLooks::kMeanderWheelRadius,
                                    VehicleLooks::kMeanderWheelWidth, 0, sides, kTyre),
           Mat4(1.0f));
  for (int side : rims) {
    const float x = (face + 0.005f) * static_cast<float>(side);
    m.Append(ProceduralMesh::Disc(0.55f, x, side, 8, kMeanderStripe), Mat4(1.0f));
  }
  return Share(std::move(m));
}

}  // namespace

const MeshRef& VehicleLooks::MeanderWheel() {
  static const MeshRef mesh = MeanderWheelMesh(10, {1, -1});
  return mesh;
}

const MeshRef& VehicleLooks::MeanderWheelOnCar(bool left) {
  static const MeshRef leftMesh = MeanderWheelMesh(8, {-1});
  static const MeshRef rightMesh = MeanderWheelMesh(8, {1});
  return left ? leftMesh : rightMesh;
}

const MeshRef& VehicleLooks::MeanderBrakeLamps() {
  static const MeshRef mesh = [] {
    Mesh m;
    const Vec3 at = kMeanderBrakeAt;
    for (float side : {-1.0f, 1.0f})
      Box(m, {1.0f, 0.56f, 0.5f}, {side * at.x, at.y, at.z + 0.25f}, kBrakeRed);
    Box(m, {2.0f, 0.2f, 0.08f}, {0, 2.53f, -3.04f}, kBrakeRed);
    return Share(std::move(m));
  }();
  return mesh;
}

const MeshRef& VehicleLooks::MeanderReverseLamps() {
  static const MeshRef mesh = [] {
    Mesh m;
    const Vec3 at = kMeanderReverseAt;
    for (float side : {-1.0f, 1.0f})
      Box(m, {0.9f, 0.26f, 0.1f}, {side * at.x, at.y, at.z + 0.03f}, kReverseWhite);
    return Share(std::move(m));
  }();
  return mesh;
}

const MeshRef& VehicleLooks::MeanderIndicators(bool left) {
  static const auto meshes = [] {
    std::array<MeshRef, 2> both;
    for (int i = 0; i < 2; ++i) {
      const float side = i == 0 ? -1.0f : 1.0f;
      Mesh m;
      const Vec3 rear = kMeanderRearCornerAt;
      // Round the corner, so it shows from behind, from the side and from above.
      Box(m, {0.42f, 0.56f, 0.75f}, {side * rear.x, rear.y, rear.z + 0.24f}, kIndicatorAmber);
      Box(m, {0.42f, 0.4f, 0.6f}, {side * rear.x, 1.35f, 3.75f}, kIndicatorAmber);
      const Vec3 roof = kMeanderRoofLampAt;
      Box(m, {1.15f, 0.26f, 0.62f}, {side * roof.x, roof.y, roof.z}, kIndicatorAmber);
      both[static_cast<std::size_t>(i)] = Share(std::move(m));
    }
    return both;
  }();
  return meshes[left ? 0 : 1];
}

const MeshRef& VehicleLooks::CardboardBox() {
  static const MeshRef mesh = [] {
    Mesh m;
    Box(m, Vec3(1.6f), Vec3(0.0f), kCardboard);
    // Packing tape over the lid and down two sides.
    Box(m, {0.4f, 1.62f, 1.62f}, Vec3(0.0f), kTape);
    return Share(std::move(m));
  }();
  return mesh;
}

namespace {

Vec3 PaintOf(VehicleLooks::Wrecked car) {
  switch (car) {
    case VehicleLooks::Wrecked::Player:
      return kPlayerPaint;
    case VehicleLooks::Wrecked::Sedan:
      return kSedanPaint;
    case VehicleLooks::Wrecked::Bus:
      return kBusPaint;
    case VehicleLooks::Wrecked::Truck:
      return kTruckPaint;
  }
  return kSedanPaint;
}

// Burnt paint: still the car's colour, darkened and dulled by soot, so a wreck reads as the
// car it was and not as a black slab.
Vec3 Burnt(Vec3 paint) {
  return paint * 0.38f + kCharred * 0.35f;
}

MeshRef MakeWreckChassis(Vec3 paint) {
  Mesh m;
  const Vec3 burnt = Burnt(paint);
  // Crumpled, low at the front where it hit; the bottom and the rear are soot, the front rust.
  m.Append(ProceduralMesh::Extrusion(
               {{-3.5f, -0.6f},
                {3.5f, -0.6f},
                {3.5f, -0.1f},
                {2.4f, 0.45f},
                {-3.2f, 0.6f},
                {-3.5f, 0.2f}},
               3.6f, burnt, {kCharred, kRust, burnt * 0.8f, burnt, burnt * 0.8f, kCharred}),
           Mat4(1.0f));
  return Share(std::move(m));
}

MeshRef MakeWreckRoof(Vec3 paint) {
  Mesh m;
  const Vec3 burnt = Burnt(paint);
  m.Append(ProceduralMesh::Extrusion({{-1.7f, -0.4f}, {1.7f, -0.4f}, {1.2f, 0.3f}, {-1.5f, 0.4f}},
                                     2.9f, burnt, {kCharred, kRust, burnt, kCharred}),
           Mat4(1.0f));
  return Share(std::move(m));
}

constexpr int kWreckedCount = 4;

}  // namespace

const MeshRef& VehicleLooks::WreckChassis(Wrecked car) {
  static const auto meshes = [] {
    std::array<MeshRef, kWreckedCount> all;
    for (int i = 0; i < kWreckedCount; ++i)
      all[static_cast<std::size_t>(i)] = MakeWreckChassis(PaintOf(static_cast<Wrecked>(i)));
    return all;
  }();
  return meshes[static_cast<std::size_t>(car)];
}

const MeshRef& VehicleLooks::WreckRoof(Wrecked car) {
  static const auto meshes = [] {
    std::array<MeshRef, kWreckedCount> all;
    for (int i = 0; i < kWreckedCount; ++i)
      all[static_cast<std::size_t>(i)] = MakeWreckRoof(PaintOf(static_cast<Wrecked>(i)));
    return all;
  }();
  return meshes[static_cast<std::size_t>(car)];
}

const MeshRef& VehicleLooks::RubbishBag() {
  static const MeshRef mesh = [] {
    Mesh m;
    m.Append(ProceduralMesh::Sphere(0.7f, 4, kBag),
             glm::scale(Mat4(1.0f), Vec3(1.0f, 0.85f, 1.0f)));
    // The tied neck of the bag.
    m.Append(ProceduralMesh::Cone(0.2f, 0.34f, 5, kBagTie, 0.12f), At({0, 0.5f, 0}));
    return Share(std::move(m));
  }();
  return mesh;
}

void VehicleLooks::LampGlow(ParticleEmitter& e, Vec3 color, float size) {
  // Short-lived and steady, so the halo comes and goes with its lamp (a hazard flash is an
  // eighth of a real second) and does not trail behind a moving car.
  e.rate = 60.0f;
  e.lifetime = 0.12f;
  e.startSpeed = 0.0f;
  e.startSize = size;
  e.sizeOverLife = 1.0f;
  e.inheritVelocity = 1.0f;
  e.color = color;
  e.glow = true;
  e.emitting = false;
}

void VehicleLooks::ScrapeSparks(ParticleEmitter& e) {
  e.rate = 160.0f;
  e.lifetime = 0.4f;
  e.startSpeed = 7.0f;
  e.startSize = 0.9f;
  e.sizeOverLife = 0.4f;
  e.direction = Vec3(0, 0.6f, -1);
  e.spread = 35.0f;
  // Left behind by the car, so they trail from the corner.
  e.inheritVelocity = 0.6f;
  e.gravity = 18.0f;
  e.color = Vec3(1.0f, 0.95f, 0.6f);
  e.endColor = Vec3(1.0f, 0.45f, 0.1f);
  e.glow = true;
  e.emitting = false;
}

void VehicleLooks::BoostFlame(ParticleEmitter& e) {
  e.rate = 90.0f;
  e.lifetime = 0.16f;
  e.startSpeed = 14.0f;
  e.startSize = 0.9f;
  e.sizeOverLife = 0.35f;
  e.direction = Vec3(0, 0.05f, -1);
  e.spread = 9.0f;
  e.inheritVelocity = 1.0f;
  e.color = Vec3(1.0f, 0.85f, 0.4f);
  e.endColor = Vec3(1.0f, 0.25f, 0.05f);
  e.glow = true;
}

void VehicleLooks::DamageSmoke(ParticleEmitter& e) {
  e.rate = 25.0f;
  e.lifetime = 1.4f;
  e.startSpeed = 2.5f;
  e.startSize = 1.1f;
  e.sizeOverLife = 3.0f;
  e.direction = Vec3(0, 1, 0);
  e.spread = 25.0f;
  e.inheritVelocity = 0.7f;
  e.gravity = -1.5f;
  e.damping = 0.6f;
  e.color = Vec3(0.32f, 0.32f, 0.34f);
  e.endColor = Vec3(0.6f, 0.6f, 0.62f);
}

void VehicleLooks::ExplosionFire(ParticleEmitter& e) {
  // Big bright puffs that cover what is behind them, hot yellow turning to a deep orange,
  // thrown up and out of the wreck.
  e.direction = Vec3(0, 1, 0);
  e.spread = 65.0f;
  e.rate = 160.0f;
  e.duration = 0.5f;
  e.lifetime = 0.9f;
  e.startSpeed = 9.0f;
  e.startSize = 3.2f;
  e.sizeOverLife = 1.8f;
  e.damping = 3.0f;
  e.gravity = -3.0f;
  e.color = Vec3(1.0f, 0.92f, 0.45f);
  e.endColor = Vec3(0.95f, 0.3f, 0.08f);
}

void VehicleLooks::ExplosionSmoke(ParticleEmitter& e) {
  e.shape = ParticleEmitter::Shape::Sphere;
  e.rate = 50.0f;
  e.duration = 1.2f;
  e.lifetime = 2.0f;
  e.startSpeed = 3.5f;
  e.startSize = 2.6f;
  e.sizeOverLife = 2.5f;
  e.gravity = -2.5f;
  e.damping = 1.0f;
  e.color = Vec3(0.18f, 0.17f, 0.17f);
  e.endColor = Vec3(0.45f, 0.44f, 0.44f);
}

void VehicleLooks::ExplosionSparks(ParticleEmitter& e) {
  e.shape = ParticleEmitter::Shape::Sphere;
  e.rate = 500.0f;
  e.duration = 0.15f;
  e.lifetime = 0.7f;
  e.startSpeed = 20.0f;
  e.startSize = 0.28f;
  e.sizeOverLife = 0.5f;
  e.gravity = 25.0f;
  e.damping = 0.8f;
  e.color = Vec3(1.0f, 0.95f, 0.6f);
  e.endColor = Vec3(1.0f, 0.5f, 0.1f);
  e.glow = true;
}

}  // namespace meander
