#pragma once
// The "go" fanfare when a run starts: three quick brass pick-up notes into a held major chord,
// with a snare roll, a kick and a cymbal on the landing and a glockenspiel sparkle.

#include "content/audio/Song.h"

namespace meander {

class StartFanfare {
 public:
  static constexpr double kSeconds = 1.8;
  static synth::Song Compose();
};

}  // namespace meander
