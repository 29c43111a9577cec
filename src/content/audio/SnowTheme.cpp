// Snow music: calm and bell-like. A major at 72 bpm, twelve bars (40 s): a glassy bell melody
// and a celesta's slow arpeggios ring into a soft ping-pong echo over a warm pad and a round
// sine bass. No drums: snow muffles everything.

#include "content/audio/SnowTheme.h"

#include <memory>

#include "content/audio/MalletVoice.h"
#include "content/audio/SynthVoice.h"

namespace meander {

using namespace synth;

Song SnowTheme::Compose() {
  Song song(/*bpm=*/72, /*bars=*/12);
  song.SetEcho(/*beats=*/0.75, /*feedback=*/0.4f, /*repeats=*/4);

  const int bell =
      song.AddTrack(std::make_shared<MalletVoice>(MalletVoice::SnowBell()), 0.50f, 0.1f, 0.35f);
  const int celesta =
      song.AddTrack(std::make_shared<MalletVoice>(MalletVoice::Celesta()), 0.20f, -0.3f, 0.5f);
  const int pad = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::WarmPad()), 0.16f);
  const int bass = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::SubBass()), 0.28f);

  const char* chords[12] = {"Amaj7", "F#m7", "Dmaj7", "Esus4", "Amaj7", "C#m7",
                            "Dmaj7", "E",    "F#m7",  "Dmaj7", "Bm7",   "E"};

  // The tune, one token per eighth note.
  const char* melody[12] = {
      "E5 - - - C#5 - B4 -",   "C#5 - - - A4 - - -",    // Amaj7 F#m7
      "F#5 - - - E5 - D5 -",   "E5 - - - - - B4 -",     // Dmaj7 Esus4
      "C#5 - E5 - A5 - G#5 -", "E5 - - - - - G#4 -",    // Amaj7 C#m7
      "A4 - B4 - C#5 - F#5 -", "E5 - - - - - - -",      // Dmaj7 E
      "A5 - G#5 - F#5 - E5 -", "F#5 - - - D5 - C#5 -",  // F#m7  Dmaj7
      "D5 - C#5 - B4 - F#4 -", "G#4 - - - B4 - - -",    // Bm7   E
  };

  const char* whole = "x - - - - - - - - - - - - - - -";
  for (int bar = 0; bar < 12; ++bar) {
    song.Notes(bell, bar, melody[bar], 2, 0.75f);
    song.Arp(celesta, bar, chords[bar], 5, "0 2 4 2 3 . 1 .", 2, 0.45f);
    song.Chord(pad, bar, chords[bar], 3, whole, 1, 0.6f);
    song.Arp(bass, bar, chords[bar], 2, "0 - - - - - - - - - - - 0 - - -", 1, 0.8f);
  }
  return song;
}

}  // namespace meander
