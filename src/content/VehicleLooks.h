#pragma once
// How the vehicles and their debris look: low-poly meshes in bright flat colours (bodies with
// windows, bumpers and lamps; wheels with hubs; the bus; the truck with its covered load; wrecks;
// rubbish bags; cardboard boxes) and the particle effects (boost flames, smoke of a damaged car,
// explosions with sparks). Meshes are made once and shared by every copy of a template.

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace meander {

class ParticleEmitter;

class VehicleLooks {
 public:
  /// The player's sports car: 3.6 wide, 8 long, wheels 0.65 in radius at z = +-2.7.
  static const MeshRef& PlayerBody();
  /// Headlamps and tail lamps of the player's car (drawn glowing).
  static const MeshRef& PlayerLamps();
  /// A traffic sedan: 3.6 wide, 2.4 tall, 8 long.
  static const MeshRef& SedanBody();
  static const MeshRef& SedanLamps();
  static const MeshRef& BusBody();
  static const MeshRef& BusLamps();
  static const MeshRef& TruckBody();
  static const MeshRef& TruckLamps();
  /// A wheel of radius 0.65 and width 0.5 along x, with its hub.
  static const MeshRef& Wheel();

  /// The meander car, drawn to be read from far behind: a purple hatchback with a yellow stripe
  /// and a light bar on its roof, 3.6 wide (its wheels flush with that), 8 long. The body leaves
  /// the wheels out (they are objects of their own, since it can lose them) and the lamps,
  /// which light up one group at a time.
  static const MeshRef& MeanderBody();
  /// Its wheels: big and chunky, standing proud of the body at its corners, with a rim in the
  /// car's yellow, so that a corner without one shows and one that came off shows on the road.
  static constexpr float kMeanderWheelRadius = 0.9f;
  static constexpr float kMeanderWheelWidth = 0.7f;
  /// The wheel that came off, its rim on both faces.
  static const MeshRef& MeanderWheel();
  /// A wheel on the car: its rim only on the face that shows, the outer one (-x on the car's
  /// left); fewer sides, as it is only ever seen from afar.
  static const MeshRef& MeanderWheelOnCar(bool left);
  /// Where its wheels sit: x = +-kMeanderWheelX, z = +-kMeanderWheelZ, on the road.
  static constexpr float kMeanderWheelX = 1.45f;
  static constexpr float kMeanderWheelZ = 2.7f;
  /// Its lamps, by what lights them: the brake lamps (a wide pair at the back, wrapping over the
  /// rear deck, and a third high on the rear window), the reversing lamps under them, and each
  /// side's indicators (a rear and a front corner and that side's half of the roof bar).
  static const MeshRef& MeanderBrakeLamps();
  static const MeshRef& MeanderReverseLamps();
  static const MeshRef& MeanderIndicators(bool left);
  /// Where the lamps' glows sit, in the car's axes: the middle of each lens.
  static constexpr Vec3 kMeanderBrakeAt{0.7f, 1.43f, -4.05f};
  static constexpr Vec3 kMeanderReverseAt{0.85f, 0.9f, -4.05f};
  static constexpr Vec3 kMeanderRearCornerAt{1.42f, 1.43f, -3.9f};
  static constexpr Vec3 kMeanderRoofLampAt{0.7f, 3.01f, -0.6f};
  static const MeshRef& CardboardBox();
  /// The cars a wreck can be left of, each burnt out in its own paint.
  enum class Wrecked { Player, Sedan, Bus, Truck };
  /// The crumpled chassis and the roof of a burnt-out car: its paint, charred.
  static const MeshRef& WreckChassis(Wrecked car);
  static const MeshRef& WreckRoof(Wrecked car);
  static const MeshRef& RubbishBag();

  /// The glow around a lit lamp, larger than its lens, in the lamp's colour; it rides along with
  /// the lamp and lights only while its emitter emits.
  static void LampGlow(ParticleEmitter& e, Vec3 color, float size);
  /// Sparks where a corner of a car drags on the road, flying back and up.
  static void ScrapeSparks(ParticleEmitter& e);
  /// Flames out of an exhaust pipe, pointing backwards.
  static void BoostFlame(ParticleEmitter& e);
  /// Grey smoke rising from a damaged car and trailing behind it.
  static void DamageSmoke(ParticleEmitter& e);
  /// The fireball of an explosion (its object also gets smoke and sparks, see Explosion*).
  static void ExplosionFire(ParticleEmitter& e);
  static void ExplosionSmoke(ParticleEmitter& e);
  static void ExplosionSparks(ParticleEmitter& e);
};

}  // namespace meander
