// Jungle music: percussive and marimba-like. D Dorian at 112 bpm, sixteen bars (about 34.3 s):
// a marimba tune over a marimba ostinato in threes against the four-beat bar, a log-drum bass,
// congas, a son clave (3-2) and a shaker; the second half moves to G minor colours and adds a
// woodblock.

#include "content/audio/JungleTheme.h"

#include <memory>

#include "content/audio/DrumVoice.h"
#include "content/audio/MalletVoice.h"

namespace meander {

using namespace synth;

Song JungleTheme::Compose() {
  Song song(/*bpm=*/112, /*bars=*/16);
  song.SetSwing(0.06f);

  auto marimba = std::make_shared<MalletVoice>(MalletVoice::Marimba());
  const int lead = song.AddTrack(marimba, 0.60f, 0.2f);
  const int ostinato = song.AddTrack(marimba, 0.30f, -0.35f);
  const int bass = song.AddTrack(std::make_shared<MalletVoice>(MalletVoice::LogDrum()), 0.85f);
  auto conga = std::make_shared<DrumVoice>(Drum::Conga);
  const int congaHigh = song.AddTrack(conga, 0.40f, 0.4f);
  const int congaLow = song.AddTrack(conga, 0.45f, 0.25f);
  const int clave = song.AddTrack(std::make_shared<DrumVoice>(Drum::Clave), 0.25f, -0.15f);
  const int shaker = song.AddTrack(std::make_shared<DrumVoice>(Drum::Shaker), 0.22f, -0.5f);
  const int kick = song.AddTrack(std::make_shared<DrumVoice>(Drum::SoftKick), 0.6f);
  const int block = song.AddTrack(std::make_shared<DrumVoice>(Drum::WoodBlock), 0.18f, 0.5f);

  const char* chords[16] = {"Dm7", "C",   "Bb", "C", "Dm7", "C",   "Bb", "Am",
                            "Gm7", "Am7", "Bb", "C", "Gm7", "Am7", "Bb", "C"};

  // The tune, one token per eighth note.
  const char* melody[16] = {
      "D5 - F5 G5 A5 - G5 F5",   "G5 - E5 - C5 - D5 E5",  // Dm7 C
      "F5 - D5 - Bb4 - C5 D5",   "C5 - - - G4 - C5 -",    // Bb  C
      "A5 - A5 G5 A5 - C6 A5",   "G5 - E5 G5 - E5 C5 -",  // Dm7 C
      "D5 F5 - D5 Bb4 - D5 -",   "C5 - A4 - E5 - - -",    // Bb  Am
      "D6 - C6 A5 G5 - F5 G5",   "A5 - G5 E5 C5 - E5 -",  // Gm7 Am7
      "F5 - D5 F5 Bb5 - A5 F5",  "G5 - - - E5 - C5 -",    // Bb  C
      "G5 A5 Bb5 - A5 G5 F5 D5", "E5 - C5 - A4 - C5 E5",  // Gm7 Am7
      "F5 - G5 - A5 - Bb5 A5",   "G5 - E5 - C5 - D5 -",   // Bb  C
  };

  for (int bar = 0; bar < 16; ++bar) {
    song.Notes(lead, bar, melody[bar], 2, 0.9f);
    // Groups of three sixteenths across the bar: the ostinato lands somewhere new each beat.
    song.Arp(ostinato, bar, chords[bar], 4, "0 2 4 0 2 4 0 2 4 0 2 4 0 2 4 2", 1, 0.55f);
    song.Arp(bass, bar, chords[bar], 2, "0 . . 0 . . 0 . . . 0 . 2 . . .", 1, 0.9f);
    song.Hits(congaHigh, bar, ". . x o . . x . . . x o . . x .", 330);
    song.Hits(congaLow, bar, ". . . . . . . . . . . . X . X .", 220);
    song.Hits(clave, bar,
              bar % 2 == 0 ? "x . . . . . x . . . . . x . . ." : ". . . . x . . . x . . . . . . .");
    song.Hits(shaker, bar, "x o o x o o x o x o o x o o x o");
    song.Hits(kick, bar, "X . . . . . . x . . X . . . . .", 58);
    if (bar >= 8) song.Hits(block, bar, ". . . . . . . . . . . x . x . .", 950);
  }
  return song;
}

}  // namespace meander
