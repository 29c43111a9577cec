#pragma once
// Drums and percussion: each kind is a short recipe of swept sines and filtered noise. The
// note's frequency tunes the pitched ones (kick, toms, congas, frame drum); the rest ignore it.

#include "content/audio/Instrument.h"

namespace meander::synth {

enum class Drum {
  Kick,
  SoftKick,
  Snare,
  Clap,
  ClosedHat,
  OpenHat,
  Shaker,
  Tambourine,
  Tom,
  Conga,
  Rim,
  Clave,
  WoodBlock,
  FrameDoum,
  FrameTek,
  Crash,
};

class DrumVoice : public Instrument {
 public:
  explicit DrumVoice(Drum kind) : kind_(kind) {}
  void Render(const NoteSpec& note, std::vector<float>& out) const override;

 private:
  Drum kind_;
};

}  // namespace meander::synth
