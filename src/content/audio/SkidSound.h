#pragma once
// Tyres under hard braking: a rubbery squeal of a few detuned, wavering partials that drops a
// little in pitch as the car slows, over a scrub of road noise.

#include "content/audio/MixBuffer.h"

namespace meander {

class SkidSound {
 public:
  static constexpr double kSeconds = 0.7;
  static synth::MixBuffer Render();
};

}  // namespace meander
