#pragma once
// The last step of every clip: scale the mix so its loudest moment sits at a chosen level below
// full scale, and round to 16-bit samples. One-shot clips also fade out over their last
// milliseconds so they always end in silence.

#include "content/audio/MixBuffer.h"
#include "platform/audio/PcmBuffer.h"

namespace meander::synth {

class Mastering {
 public:
  /// `peak` is the loudest sample as a fraction of full scale (e.g. 0.7 for -3 dBFS).
  static PcmBuffer ToPcm(MixBuffer mix, float peak);
};

}  // namespace meander::synth
