#pragma once
// Something that plays notes: given a pitch, a loudness and how long the key is held, it makes
// the mono sound of that one note (its release tail included). Notes never share state, so a
// clip sounds the same however its notes are ordered.

#include <cstdint>
#include <vector>

namespace meander::synth {

struct NoteSpec {
  double hz = 440.0;
  std::int64_t gateFrames = 0;  // frames the note is held
  float velocity = 1.0f;        // 0..1
  std::uint32_t seed = 1;       // for anything random in the sound (noise, drift)
};

class Instrument {
 public:
  virtual ~Instrument() = default;
  /// Makes the note into `out`, replacing its contents; its size is the length of the sound.
  virtual void Render(const NoteSpec& note, std::vector<float>& out) const = 0;
};

}  // namespace meander::synth
