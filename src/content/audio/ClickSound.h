#pragma once
// The button click: a short, soft wooden tock with a faint high tick on top.

#include "content/audio/MixBuffer.h"

namespace meander {

class ClickSound {
 public:
  static constexpr double kSeconds = 0.08;
  static synth::MixBuffer Render();
};

}  // namespace meander
