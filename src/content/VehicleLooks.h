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
  static const MeshRef& CardboardBox();
  /// The cars a wreck can be left of, each burnt out in its own paint.
  enum class Wrecked { Player, Sedan, Bus, Truck };
  /// The crumpled chassis and the roof of a burnt-out car: its paint, charred.
  static const MeshRef& WreckChassis(Wrecked car);
  static const MeshRef& WreckRoof(Wrecked car);
  static const MeshRef& RubbishBag();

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
