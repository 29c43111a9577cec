/*
 * Writes a one-bar score that plays once: a snare pickup, a suspended brass chord, then its
 * resolution with glockenspiel and cymbal. Each track pairs a voice with its mix settings, and the
 * patterns refer to it by the index AddTrack returns.
 */
#include "content/audio/CutInSting.h"

#include <memory>

#include "content/audio/DrumVoice.h"
#include "content/audio/MalletVoice.h"
#include "content/audio/SynthVoice.h"

namespace meander {

using namespace synth;

Song CutInSting::Compose() {
  // At 180 bpm a sixteenth is about 0.083 s: the hit lands after a quarter of a second.
  Song song = Song::OneShot(/*bpm=*/180, kSeconds);
  const int brass = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::Brass()), 0.3f, -0.1f);
  const int lead = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::Brass()), 0.4f, 0.1f);
  const int glock =
      song.AddTrack(std::make_shared<MalletVoice>(MalletVoice::Glockenspiel()), 0.3f, 0.3f);
  const int snare = song.AddTrack(std::make_shared<DrumVoice>(Drum::Snare), 0.4f, -0.1f);
  const int kick = song.AddTrack(std::make_shared<DrumVoice>(Drum::Kick), 0.6f);
  const int crash = song.AddTrack(std::make_shared<DrumVoice>(Drum::Crash), 0.3f, 0.2f);

  // Each pattern has twelve tokens of one sixteenth, and 12 x 0.083 s fills kSeconds exactly; a
  // longer one would run past it.
  song.Chord(brass, 0, "Dsus4", 4, ". . . X - . . . . . . .", 1, 0.7f);
  // The resolution falls on token 6, at 0.5 s, together with the lead's D6, glockenspiel, kick and
  // crash, so move them as one.
  song.Chord(brass, 0, "D", 4, ". . . . . . X - - - . .", 1, 0.7f);
  song.Notes(lead, 0, ". . . A5! - . D6! - - - . .", 1, 0.8f);
  song.Notes(glock, 0, ". . . . . . D6 F#6 A6 - . .", 1, 0.5f);
  song.Hits(snare, 0, "x x X . . . . . . . . .");
  song.Hits(kick, 0, ". . . X . . X . . . . .", 55);
  song.Hits(crash, 0, ". . . . . . X . . . . .");
  return song;
}

}  // namespace meander
