#pragma once
// The vehicle templates: the player's car, the traffic cars (sedan, bus, truck with its load of
// boxes), the wrecks, the explosion, the rubbish, the flying wheel and the health pick-up; and
// the "VehicleTest" scene, a straight road to try them on headless.
//
// The builders are public so that other templates (the meander car) can start from a traffic
// car and add to it.

namespace meander {

class GameObject;
class World;

namespace vehicle_templates {
inline constexpr const char* kPlayerCar = "PlayerCar";
inline constexpr const char* kSedan = "TrafficSedan";
inline constexpr const char* kBus = "TrafficBus";
inline constexpr const char* kTruck = "TrafficTruck";
inline constexpr const char* kCardboardBoxes = "CardboardBoxes";
/// What a wrecked car leaves: the player's car, and each traffic car its own, in its paint.
inline constexpr const char* kWreck = "CarWreck";
inline constexpr const char* kSedanWreck = "SedanWreck";
inline constexpr const char* kBusWreck = "BusWreck";
inline constexpr const char* kTruckWreck = "TruckWreck";
inline constexpr const char* kExplosion = "Explosion";
inline constexpr const char* kRubbish = "Rubbish";
inline constexpr const char* kFlyingWheel = "FlyingWheel";
inline constexpr const char* kHealthPickup = "HealthPickup";
inline constexpr const char* kTestScene = "VehicleTest";
}  // namespace vehicle_templates

/// Registers every vehicle template and the "VehicleTest" scene.
void RegisterVehicleTemplates(World& world);

void BuildPlayerCar(GameObject& root);
void BuildTrafficSedan(GameObject& root);
void BuildTrafficBus(GameObject& root);
void BuildTrafficTruck(GameObject& root);

}  // namespace meander
