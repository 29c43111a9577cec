#pragma once
// The meander car ramming traffic somewhere ahead: a shorter, lighter crunch than the player's
// own crash, mid-range crumpling metal and a dull knock, with no long debris tail.

#include "content/audio/MixBuffer.h"

namespace meander {

class CrunchSound {
 public:
  static constexpr double kSeconds = 0.45;
  static synth::MixBuffer Render();
};

}  // namespace meander
