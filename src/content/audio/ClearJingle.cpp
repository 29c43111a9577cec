/*
 * Composes a one-shot fanfare: each instrument gets a track, and the patterns written to those
 * tracks share one 16-step grid. The first eight steps climb through C, F and G, and the ninth
 * brings the return to C, where melody, chime and drums strike together.
 */
#include "content/audio/ClearJingle.h"

#include <memory>

#include "content/audio/DrumVoice.h"
#include "content/audio/MalletVoice.h"
#include "content/audio/SynthVoice.h"

namespace meander {

using namespace synth;

Song ClearJingle::Compose() {
  // At 140 bpm a sixteenth is about 0.107 s.
  Song song = Song::OneShot(/*bpm=*/140, kSeconds);
  const int marimba =
      song.AddTrack(std::make_shared<MalletVoice>(MalletVoice::Marimba()), 0.6f, 0.15f);
  const int stab =
      song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::ChordStab()), 0.16f, -0.2f);
  const int chime = song.AddTrack(std::make_shared<MalletVoice>(MalletVoice::Chime()), 0.30f, 0.0f);
  const int glock =
      song.AddTrack(std::make_shared<MalletVoice>(MalletVoice::Glockenspiel()), 0.28f, 0.35f);
  const int kick = song.AddTrack(std::make_shared<DrumVoice>(Drum::Kick), 0.6f);
  const int tamb = song.AddTrack(std::make_shared<DrumVoice>(Drum::Tambourine), 0.25f, -0.35f);
  const int crash = song.AddTrack(std::make_shared<DrumVoice>(Drum::Crash), 0.28f, 0.2f);

  song.Notes(marimba, 0, "C5 E5 G5 C6 - G5 C6 - E6! - - - . . . .", 1, 0.9f);
  // Counting from 0, the accented E6 is step 8, about 8 x 0.107 = 0.86 s in; moving it means
  // moving the chime, kick, tambourine and crash accents too.
  song.Chord(stab, 0, "C", 4, "x . . . . . . . . . . . . . . .");
  song.Chord(stab, 0, "F", 4, ". . . . x . . . . . . . . . . .");
  song.Chord(stab, 0, "G", 4, ". . . . . . x . . . . . . . . .");
  song.Chord(chime, 0, "C", 5, ". . . . . . . . X - - - - - - -", 1, 0.7f);
  // Starts at step 9, one after the shared accent, so its four notes ring out separately.
  song.Arp(glock, 0, "C", 6, ". . . . . . . . . 0 1 2 3 . . .", 1, 0.5f);
  song.Hits(kick, 0, "X . . . . . . . X . . . . . . .", 55);
  song.Hits(tamb, 0, "x o x o x o x o X . . . . . . .");
  song.Hits(crash, 0, ". . . . . . . . X . . . . . . .");
  return song;
}

}  // namespace meander
