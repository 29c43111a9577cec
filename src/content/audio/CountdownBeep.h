#pragma once
// The start line's countdown: a short, bright beep for each of 3, 2 and 1, and a higher, longer
// one for GO, as a race's start lights sound.

#include "content/audio/MixBuffer.h"

namespace meander {

class CountdownBeep {
 public:
  static constexpr double kSeconds = 0.2;
  static synth::MixBuffer Render();
};

class CountdownGoBeep {
 public:
  static constexpr double kSeconds = 0.55;
  static synth::MixBuffer Render();
};

}  // namespace meander
