#pragma once
// The happy jingle when a stage is cleared: a marimba run up the major chord, chord stabs
// walking C - F - G, and a ringing chime chord to finish, with a glockenspiel sparkle on top.

#include "content/audio/Song.h"

namespace meander {

class ClearJingle {
 public:
  static constexpr double kSeconds = 2.6;
  static synth::Song Compose();
};

}  // namespace meander
