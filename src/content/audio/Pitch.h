#pragma once
// Note and chord names as musicians write them, turned into MIDI note numbers.
//   notes:  "C4" (middle C, 60), "F#3", "Bb5"; octaves run from 0 to 9.
//   chords: a root ("C", "F#", "Bb") and a kind: "" major, "m" minor, "7", "maj7", "m7",
//           "sus2", "sus4", "dim", "6", "add9"; e.g. "Am", "G7", "Dmaj7", "Esus4".

#include <optional>
#include <string_view>
#include <vector>

namespace meander::synth {

class Pitch {
 public:
  /// The MIDI number of a note name, or nothing when it is not one.
  static std::optional<int> Note(std::string_view name);
  /// The notes of chord `symbol` with its root in `octave` (C4 = 60), lowest first; empty when
  /// it is not a chord name.
  static std::vector<int> Chord(std::string_view symbol, int octave);
};

}  // namespace meander::synth
