// Title music: bright and bouncy. C major at 126 bpm, sixteen bars (about 30.5 s): a square-wave
// tune over an octave-jumping bass, off-beat chord stabs and a four-on-the-floor beat; the
// second half lifts with a glockenspiel and tambourine and turns back to the top on G.

#include "content/audio/TitleTheme.h"

#include <memory>

#include "content/audio/DrumVoice.h"
#include "content/audio/MalletVoice.h"
#include "content/audio/SynthVoice.h"

namespace meander {

using namespace synth;

Song TitleTheme::Compose() {
  Song song(/*bpm=*/126, /*bars=*/16);
  song.SetEcho(/*beats=*/0.75, /*feedback=*/0.28f, /*repeats=*/3);

  const int lead =
      song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::SquareLead()), 0.30f, 0.1f, 0.18f);
  const int glock = song.AddTrack(std::make_shared<MalletVoice>(MalletVoice::Glockenspiel()), 0.30f,
                                  -0.35f, 0.25f);
  const int bass = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::BouncyBass()), 0.42f);
  const int stab =
      song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::ChordStab()), 0.12f, -0.2f, 0.1f);
  const int kick = song.AddTrack(std::make_shared<DrumVoice>(Drum::Kick), 0.5f);
  const int clap = song.AddTrack(std::make_shared<DrumVoice>(Drum::Clap), 0.35f, 0.05f);
  const int hat = song.AddTrack(std::make_shared<DrumVoice>(Drum::ClosedHat), 0.30f, 0.3f);
  const int open = song.AddTrack(std::make_shared<DrumVoice>(Drum::OpenHat), 0.20f, 0.3f);
  const int tamb = song.AddTrack(std::make_shared<DrumVoice>(Drum::Tambourine), 0.22f, -0.4f);

  const char* chords[16] = {"C", "G", "Am", "F",  "C",  "G", "F", "C",
                            "F", "G", "Em", "Am", "Dm", "G", "F", "G"};

  // The tune, one token per eighth note.
  const char* melody[16] = {
      "C5 E5 G5 E5 C6 - G5 -",   "B4 D5 G5 D5 B5 - G5 -",  // C   G
      "A4 C5 E5 C5 A5 - E5 -",   "F5 - E5 - D5 - C5 D5",   // Am  F
      "E5 - E5 G5 - E5 C5 -",    "D5 - D5 G5 - D5 B4 -",   // C   G
      "C5 D5 E5 F5 A5 - G5 F5",  "E5 - C5 - . . G4 -",     // F   C
      "A5 - A5 G5 F5 - A5 -",    "B5 - B5 A5 G5 - B5 -",   // F   G
      "G5 - E5 G5 B5 - G5 E5",   "A5 - G5 - E5 - C5 -",    // Em  Am
      "D5 F5 A5 F5 D6 - A5 -",   "B5 - G5 - D5 - G5 -",    // Dm  G
      "A5 G5 F5 E5 D5 C5 B4 C5", "D5 - - - G4 A4 B4 -",    // F   G
  };

  for (int bar = 0; bar < 16; ++bar) {
    const bool lift = bar >= 8;
    const bool turn = bar == 7 || bar == 15;
    song.Notes(lead, bar, melody[bar], 2, 0.8f);
    song.Arp(bass, bar, chords[bar], 2, turn ? "0 3 0 3 2 . 1 ." : "0 3 0 3 0 3 0 3", 2, 0.85f);
    song.Chord(stab, bar, chords[bar], 4, ". x . x . x . X", 2);
    song.Hits(kick, bar, "X . . . x . . . X . . . x . . .", 55);
    song.Hits(clap, bar,
              turn ? ". . . . X . . . . . . . X . x x" : ". . . . X . . . . . . . X . . .");
    song.Hits(hat, bar, "o . X o o . X . o . X o o . X .");
    if (lift) {
      song.Arp(glock, bar, chords[bar], 5, "2 1 3 1", 4, 0.6f);
      song.Hits(tamb, bar, ". . x o . . x o . . x o . . x o");
      song.Hits(open, bar, ". . . . . . . . . . . . . . X .");
    }
  }
  return song;
}

}  // namespace meander
