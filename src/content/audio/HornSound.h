#pragma once
// The meander car's horn as it starts a trick: two quick toots of a cheap two-tone car horn, a
// major third apart, buzzy and a little nasal.

#include "content/audio/MixBuffer.h"

namespace meander {

class HornSound {
 public:
  static constexpr double kSeconds = 0.5;
  static synth::MixBuffer Render();
};

}  // namespace meander
