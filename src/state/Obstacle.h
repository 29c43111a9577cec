#pragma once
// A course event that places an obstacle on or beside the road.

#include <string>

namespace meander {

struct Obstacle {
  std::string name;           // "CONSTRUCTION_SITE", "TRAFFIC_SIGN", "TREE_ON_STREET", "TRASH_BAG"
  int distanceToTrigger = 0;  // course distance at which it fires
};

}  // namespace meander
