#pragma once
// The classic subtractive voice: one or two oscillators, a resonant low-pass whose cutoff an
// envelope sweeps, an amplitude envelope, optional vibrato, a slide into the note and a little
// saturation. The presets are the leads, basses, pads and brass of the game's music.

#include "content/audio/Envelope.h"
#include "content/audio/Instrument.h"
#include "content/audio/Oscillator.h"

namespace meander::synth {

class SynthVoice : public Instrument {
 public:
  struct Patch {
    Wave wave = Wave::Saw;
    Wave wave2 = Wave::Saw;
    float mix2 = 0.0f;         // level of the second oscillator, 0..1
    float detuneCents = 0.0f;  // of the second oscillator
    int octave2 = 0;           // octaves between the two oscillators
    float pulseWidth = 0.5f;
    Envelope::Shape amp;
    double cutoffHz = 2000.0;
    double cutoffEnvHz = 0.0;  // added to the cutoff at the filter envelope's peak
    Envelope::Shape filterEnv;
    float resonance = 0.2f;
    float keyTrack = 0.5f;  // 1: the cutoff rises an octave with every octave of the note
    float vibratoHz = 0.0f;
    float vibratoCents = 0.0f;
    double vibratoDelay = 0.25;   // seconds before the vibrato fades in
    float slideSemitones = 0.0f;  // the note starts this far off and glides in
    double slideTime = 0.03;
    float drive = 0.0f;  // 0 clean .. 1 warm saturation
  };

  /// Bright, bouncy square lead with a touch of vibrato.
  static Patch SquareLead();
  /// Plucky octave bass.
  static Patch BouncyBass();
  /// Short off-beat chord stab.
  static Patch ChordStab();
  /// Slow, soft, detuned pad.
  static Patch WarmPad();
  /// Fanfare brass: saws opening with the filter.
  static Patch Brass();
  /// Round sine sub-bass.
  static Patch SubBass();
  /// Reedy double-reed lead (the desert's melody over the strings).
  static Patch Reed();

  explicit SynthVoice(const Patch& patch) : patch_(patch) {}
  void Render(const NoteSpec& note, std::vector<float>& out) const override;

 private:
  Patch patch_;
};

}  // namespace meander::synth
