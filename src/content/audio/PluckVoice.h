#pragma once
// A plucked string (Karplus-Strong): a burst of noise circulating in a delay line one period
// long, softened a little on every pass. Bright bursts and a small bend down into the note give
// the desert's twang; dark ones a round bass.

#include "content/audio/Instrument.h"

namespace meander::synth {

class PluckVoice : public Instrument {
 public:
  struct Patch {
    float brightness = 0.6f;     // 0 dull .. 1 bright pick
    float damping = 0.35f;       // softening on each pass, 0 (metallic) .. 0.5 (soft)
    double decay = 1.2;          // seconds for 1/e while held
    double muteTime = 0.06;      // seconds for 1/e after release (a palm mute)
    float pickPosition = 0.18f;  // along the string, 0..0.5; near the bridge sounds thinner
    float bendSemitones = 0.0f;  // starts this far sharp and settles on the note
    double bendTime = 0.05;
  };

  /// Bright, dry steel string with a bend: the desert's twang.
  static Patch Twang();
  /// Softer, rounder lute for melodies.
  static Patch Oud();
  /// Dark plucked bass.
  static Patch PluckBass();

  explicit PluckVoice(const Patch& patch) : patch_(patch) {}
  void Render(const NoteSpec& note, std::vector<float>& out) const override;

 private:
  Patch patch_;
};

}  // namespace meander::synth
