/*
 * Three brass notes step down alone, then pad chord, marimba and kick land together with the
 * fourth at token six, 6 x 0.125 = 0.75 s in. Moving that landing means editing all four strings.
 * The fourteen tokens end at 1.75 s, just inside kSeconds.
 */
#include "content/audio/GameOverSting.h"

#include <memory>

#include "content/audio/DrumVoice.h"
#include "content/audio/MalletVoice.h"
#include "content/audio/SynthVoice.h"

namespace meander {

using namespace synth;

Song GameOverSting::Compose() {
  // At 120 bpm a sixteenth is 0.125 s.
  Song song = Song::OneShot(/*bpm=*/120, kSeconds);
  const int brass = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::Brass()), 0.45f, 0.1f);
  const int pad = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::WarmPad()), 0.25f, -0.15f);
  const int bell = song.AddTrack(std::make_shared<MalletVoice>(MalletVoice::Marimba()), 0.3f, 0.2f);
  const int kick = song.AddTrack(std::make_shared<DrumVoice>(Drum::SoftKick), 0.5f);

  song.Notes(brass, 0, "G4 - F#4 - F4 - E4 - - - - - . .", 1, 0.75f);
  song.Chord(pad, 0, "Am", 3, ". . . . . . X - - - - - - .");
  song.Notes(bell, 0, ". . . . . . A3 . . . . . . .", 1, 0.6f);
  song.Hits(kick, 0, ". . . . . . X . . . . . . .", 50);
  return song;
}

}  // namespace meander
