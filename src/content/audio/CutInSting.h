#pragma once
// The sting under the cut-in banner: a snare pickup into a bright brass hit on a suspended chord
// that resolves up, with a cymbal, short enough to be over while the banner holds.

#include "content/audio/Song.h"

namespace meander {

class CutInSting {
 public:
  static constexpr double kSeconds = 1.0;
  static synth::Song Compose();
};

}  // namespace meander
