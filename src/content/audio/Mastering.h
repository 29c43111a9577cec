#pragma once
// The last step of every clip: bring the mix to a chosen loudness (RMS), unless that would push
// its loudest moment above a ceiling below full scale, and round to 16-bit samples. Tracks of
// different character so play about equally loud. One-shot clips also fade out over their last
// milliseconds so they always end in silence.

#include <cstddef>

#include "content/audio/MixBuffer.h"
#include "platform/audio/PcmBuffer.h"

namespace meander::synth {

class Mastering {
 public:
  /// `rms` and `ceiling` are fractions of full scale (0.126 is -18 dBFS, 0.89 is -1 dBFS).
  static PcmBuffer ToPcm(MixBuffer mix, float rms, float ceiling);

  class Maker;
};

/// ToPcm cut into steps of a bounded number of samples (see Song::Maker): the fade, the pass
/// that measures the mix, and the rounding, each a block at a time. The samples are the same
/// however the steps fall.
class Mastering::Maker {
 public:
  Maker(MixBuffer mix, float rms, float ceiling);

  /// Works through about `samples` samples (at least one block); true once the samples are
  /// all made.
  bool Step(std::size_t samples);
  bool done() const { return phase_ == Phase::Done; }
  /// The samples; once done, and only once.
  PcmBuffer Take() { return std::move(pcm_); }

 private:
  enum class Phase { Measure, Round, Done };

  MixBuffer mix_;
  float rms_;
  float ceiling_;
  Phase phase_ = Phase::Measure;
  std::size_t at_ = 0;  // the next sample of the phase under way
  float loudest_ = 0.0f;
  double sum_ = 0.0;
  float scale_ = 0.0f;
  PcmBuffer pcm_;
};

}  // namespace meander::synth
