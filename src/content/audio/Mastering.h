#pragma once
// The last step of every clip: bring the mix to a chosen loudness (RMS), unless that would push
// its loudest moment above a ceiling below full scale, and round to 16-bit samples. Tracks of
// different character so play about equally loud. One-shot clips also fade out over their last
// milliseconds so they always end in silence.

#include "content/audio/MixBuffer.h"
#include "platform/audio/PcmBuffer.h"

namespace meander::synth {

class Mastering {
 public:
  /// `rms` and `ceiling` are fractions of full scale (0.126 is -18 dBFS, 0.89 is -1 dBFS).
  static PcmBuffer ToPcm(MixBuffer mix, float rms, float ceiling);
};

}  // namespace meander::synth
