#pragma once
// The sting when the game-over panel comes up: a brass line sliding down by half steps to a low
// minor chord, the old "you lost" wah-wah, kept short and soft.

#include "content/audio/Song.h"

namespace meander {

class GameOverSting {
 public:
  static constexpr double kSeconds = 1.8;
  static synth::Song Compose();
};

}  // namespace meander
