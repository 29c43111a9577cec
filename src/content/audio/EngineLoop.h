#pragma once
// The player car's engine: a two-second loop of a four-stroke hum (a firing tone with its
// harmonics and half-orders, a throaty resonance and pulsing exhaust noise). Every part repeats
// a whole number of times in the loop and the noise is filtered round the seam, so it loops
// without a click; the AudioSource's pitch takes it from idle to full revs.

#include "content/audio/MixBuffer.h"

namespace meander {

class EngineLoop {
 public:
  static constexpr double kSeconds = 2.0;
  /// Firing frequency at pitch 1.
  static constexpr double kFiringHz = 45.0;
  static synth::MixBuffer Render();
};

}  // namespace meander
