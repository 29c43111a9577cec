#pragma once
// Attack, decay, sustain, release: the loudness (or brightness) of a note over time. The note is
// held for a gate of some frames; after it the level falls away with the release.

#include <cstdint>

#include "content/audio/SynthMath.h"

namespace meander::synth {

class Envelope {
 public:
  struct Shape {
    double attack = 0.005;  // seconds from 0 to the peak, linear
    double decay = 0.2;     // seconds for the fall toward the sustain level (1/e)
    float sustain = 0.7f;   // level held while the gate lasts, 0..1
    double release = 0.15;  // seconds to fade after the gate (1/e)
  };

  Envelope(const Shape& shape, std::int64_t gateFrames)
      : gate_(gateFrames),
        attackStep_(shape.attack > 0.0 ? 1.0f / static_cast<float>(shape.attack * kSampleRate)
                                       : 1.0f),
        decay_(DecayPerSample(shape.decay)),
        release_(DecayPerSample(shape.release)),
        sustain_(shape.sustain) {}

  /// Frames after the gate until the level is below -60 dB.
  static std::int64_t TailFrames(const Shape& shape) { return Frames(shape.release * 6.9); }

  /// The level of the next frame.
  float Next() {
    if (frame_++ >= gate_) {
      level_ *= release_;
    } else if (attacking_) {
      level_ += attackStep_;
      if (level_ >= 1.0f) {
        level_ = 1.0f;
        attacking_ = false;
      }
    } else {
      level_ = sustain_ + (level_ - sustain_) * decay_;
    }
    return level_;
  }

 private:
  std::int64_t gate_;
  std::int64_t frame_ = 0;
  float attackStep_;
  float decay_;
  float release_;
  float sustain_;
  float level_ = 0.0f;
  bool attacking_ = true;
};

}  // namespace meander::synth
