#pragma once
// The crash: a deep thud, a burst of noise that darkens as it dies, a metallic clank and a
// scatter of debris.

#include "content/audio/MixBuffer.h"

namespace meander {

class CrashSound {
 public:
  static constexpr double kSeconds = 1.6;
  static synth::MixBuffer Render();
};

}  // namespace meander
