#pragma once
// One stage of a level file: the scene, music, goal and course events.

#include <string>
#include <vector>

#include "state/Gimmick.h"
#include "state/Obstacle.h"

namespace meander {

struct Stage {
  int stage = 0;           // stage number, 1 to 16; the lookup key
  std::string background;  // the play scene to load
  std::string bgm;         // "desert", "jungle" or "snow"; anything else plays no music
  int mobcar = 0;          // mob cars added during the stage
  int goal = 0;            // goal distance, also the goal marker's z
  std::vector<Gimmick> gimmicks;
  std::vector<Obstacle> obstacles;
};

}  // namespace meander
