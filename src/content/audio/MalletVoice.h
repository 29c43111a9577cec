#pragma once
// Something struck (modal synthesis): a few sine partials at the struck body's own ratios, each
// dying away at its own rate, plus the knock of the mallet. Marimba, log drum, glockenspiel and
// the bells differ only in their partials.

#include <vector>

#include "content/audio/Instrument.h"

namespace meander::synth {

class MalletVoice : public Instrument {
 public:
  struct Partial {
    float ratio;   // of the note's frequency
    float gain;    // relative loudness
    double decay;  // seconds for 1/e at middle C
  };
  struct Patch {
    std::vector<Partial> partials;
    float knock = 0.15f;        // loudness of the mallet's noise
    double knockCutoff = 2500;  // Hz
    float pitchDecay = 0.5f;    // higher notes die faster: decay x (261.6 / hz)^pitchDecay
    double damp = 0.0;          // seconds for 1/e after release; 0 lets the bar ring out
  };

  /// Warm wooden marimba: fundamental, the fourth-harmonic and tenth-harmonic tunings.
  static Patch Marimba();
  /// Hollow, short log drum for the jungle's bass line.
  static Patch LogDrum();
  /// Bright, long-ringing glockenspiel.
  static Patch Glockenspiel();
  /// Soft, glassy bell with a low hum, for calm melodies.
  static Patch SnowBell();
  /// Small, pure celesta for arpeggios.
  static Patch Celesta();
  /// Big, happy tubular chime.
  static Patch Chime();

  explicit MalletVoice(Patch patch) : patch_(std::move(patch)) {}
  void Render(const NoteSpec& note, std::vector<float>& out) const override;

 private:
  Patch patch_;
};

}  // namespace meander::synth
