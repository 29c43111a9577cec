// Desert music: warm, dry and twangy. E Phrygian dominant (E F G# A B C D) at 100 bpm, sixteen
// bars (38.4 s), with a slight shuffle: a lute-like pluck sings the tune over a bent, bright
// steel string and a dark plucked bass, with a frame drum playing the maqsum rhythm (doum on the
// beat, tek between) and a shaker. No echo: the desert is dry. A reed joins the second half.

#include "content/audio/DesertTheme.h"

#include <memory>

#include "content/audio/DrumVoice.h"
#include "content/audio/PluckVoice.h"
#include "content/audio/SynthVoice.h"

namespace meander {

using namespace synth;

Song DesertTheme::Compose() {
  Song song(/*bpm=*/100, /*bars=*/16);
  song.SetSwing(0.12f);

  const int oud = song.AddTrack(std::make_shared<PluckVoice>(PluckVoice::Oud()), 0.55f, 0.15f);
  const int reed = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::Reed()), 0.13f, -0.1f);
  const int twang = song.AddTrack(std::make_shared<PluckVoice>(PluckVoice::Twang()), 0.30f, -0.35f);
  const int bass = song.AddTrack(std::make_shared<PluckVoice>(PluckVoice::PluckBass()), 0.75f);
  const int doum = song.AddTrack(std::make_shared<DrumVoice>(Drum::FrameDoum), 0.5f, -0.05f);
  const int tek = song.AddTrack(std::make_shared<DrumVoice>(Drum::FrameTek), 0.40f, 0.2f);
  const int shaker = song.AddTrack(std::make_shared<DrumVoice>(Drum::Shaker), 0.22f, -0.45f);
  const int clap = song.AddTrack(std::make_shared<DrumVoice>(Drum::Clap), 0.22f, 0.35f);

  const char* chords[16] = {"E", "E", "F", "E", "Am", "Dm", "F", "E",
                            "E", "F", "E", "F", "Am", "Dm", "F", "E"};

  // The tune, one token per eighth note.
  const char* melody[16] = {
      "E4 - F4 G#4 A4 - G#4 F4", "E4 - - - B3 - E4 -",     // E   E
      "F4 - A4 - C5 - B4 A4",    "G#4 - - - E4 - - -",     // F   E
      "A4 - C5 - E5 - D5 C5",    "D5 - F5 - E5 D5 C5 B4",  // Am  Dm
      "C5 B4 A4 G#4 A4 - B4 C5", "B4 - - - . . . .",       // F   E
      "E5 - D5 C5 B4 - C5 B4",   "A4 - C5 - F5 - E5 -",    // E   F
      "G#4 A4 B4 C5 B4 - G#4 -", "A4 - F4 - A4 - C5 -",    // E   F
      "E5 - C5 - A4 - E5 -",     "F5 - E5 D5 C5 - D5 -",   // Am  Dm
      "C5 - B4 - A4 - G#4 F4",   "E4 - - - - - . .",       // F   E
  };

  for (int bar = 0; bar < 16; ++bar) {
    const bool second = bar >= 8;
    const bool turn = bar == 7 || bar == 15;
    song.Notes(oud, bar, melody[bar], 2, 0.85f);
    if (second) song.Notes(reed, bar, melody[bar], 2, 0.7f);
    song.Arp(twang, bar, chords[bar], 3,
             turn ? "0 . 3 . 2 3 . 3 0 . 2 1 0 . . ." : "0 . 3 . 2 3 . 3 0 . 3 . 2 3 1 .", 1, 0.6f);
    song.Arp(bass, bar, chords[bar], 2,
             turn ? "0 . . . . . 0 . 0 . 0 . 2 . 1 ." : "0 . . . . . 0 . 0 . . . . . . .", 1, 0.9f);
    song.Hits(doum, bar,
              turn ? "X . . . . . . . x . . . x . x ." : "X . . . . . . . x . . . . . . .", 85);
    song.Hits(tek, bar, ". . x . . . x . . . . . X . . .");
    song.Hits(shaker, bar, "x o o x o o x o x o o x o o x o");
    if (bar % 4 == 3) song.Hits(clap, bar, ". . . . . . . . . . . . x . x .");
  }
  return song;
}

}  // namespace meander
