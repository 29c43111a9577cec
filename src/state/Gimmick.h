#pragma once
// A course event that changes the meander car's behaviour or sends an oncoming car.

#include <string>

namespace meander {

struct Gimmick {
  std::string name;           // a gimmick name, e.g. "THROW_RUBBISH", "OPPOSITE_DIRECTION"
  int distanceToTrigger = 0;  // course distance at which it fires
};

}  // namespace meander
