#pragma once
// The near miss: a car rushing past the player's window, a breath of noise whose band sweeps up
// as it comes and falls away as it goes, with a faint low rumble under it.

#include "content/audio/MixBuffer.h"

namespace meander {

class WhooshSound {
 public:
  static constexpr double kSeconds = 0.5;
  static synth::MixBuffer Render();
};

}  // namespace meander
