/*
 * Composes a one-shot song of one 16-step bar in which all six tracks meet on step 3, 0.3 s in.
 * The patterns are aligned by column, so moving the landing means shifting it in each of them. The
 * song is only laid out here; its sound is made when the caller renders it.
 */
#include "content/audio/StartFanfare.h"

#include <memory>

#include "content/audio/DrumVoice.h"
#include "content/audio/MalletVoice.h"
#include "content/audio/SynthVoice.h"

namespace meander {

using namespace synth;

Song StartFanfare::Compose() {
  // At 150 bpm a sixteenth is 0.1 s.
  Song song = Song::OneShot(/*bpm=*/150, kSeconds);
  const int brass = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::Brass()), 0.45f, 0.1f);
  const int chord = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::Brass()), 0.22f, -0.15f);
  const int glock =
      song.AddTrack(std::make_shared<MalletVoice>(MalletVoice::Glockenspiel()), 0.35f, 0.3f);
  const int snare = song.AddTrack(std::make_shared<DrumVoice>(Drum::Snare), 0.45f, -0.1f);
  const int kick = song.AddTrack(std::make_shared<DrumVoice>(Drum::Kick), 0.7f);
  const int crash = song.AddTrack(std::make_shared<DrumVoice>(Drum::Crash), 0.35f, 0.2f);

  // G5 plus seven holds lasts 8 steps, from 0.3 s to 1.1 s, which leaves 0.7 s of the 1.8 s clip
  // for releases and ringing. The chord below has the same length.
  song.Notes(brass, 0, "G4 C5 E5 G5! - - - - - - - . . . . .", 1, 0.85f);
  song.Chord(chord, 0, "C", 4, ". . . X - - - - - - - . . . . .");
  song.Notes(glock, 0, ". . . G5 C6 E6 G6 - . . . . . . . .", 1, 0.6f);
  song.Hits(snare, 0, "o x x X . . . . . . . . . . . .");
  song.Hits(kick, 0, ". . . X . . . . . . . . . . . .", 55);
  song.Hits(crash, 0, ". . . X . . . . . . . . . . . .");
  return song;
}

}  // namespace meander
