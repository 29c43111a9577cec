#pragma once
// The tags that objects carry so that others recognise them, and which of them end the player's
// run on contact. Templates set them; components and the autopilot compare with them.

#include <array>
#include <string_view>

namespace meander::tags {

inline constexpr const char* kPlayer = "Player";  // the player's car
inline constexpr const char* kCar = "Car";
inline constexpr const char* kBus = "Bus";
inline constexpr const char* kTruck = "Truck";
inline constexpr const char* kCardboardBox = "CardboardBox";  // spilled from a truck
inline constexpr const char* kObstacle = "Obstacle";          // the course's placed obstacles
inline constexpr const char* kRoad = "Road";
inline constexpr const char* kWheel = "Wheel";  // lost by a traffic car: knocked away, harmless

/// Every tag whose touch ends the player's run. The autopilot looks for them in this order.
inline constexpr std::array<const char*, 5> kDeadly{kCar, kBus, kTruck, kCardboardBox, kObstacle};

/// Whether `tag` is one of kDeadly.
constexpr bool IsDeadly(std::string_view tag) {
  for (std::string_view deadly : kDeadly) {
    if (tag == deadly) return true;
  }
  return false;
}

}  // namespace meander::tags
