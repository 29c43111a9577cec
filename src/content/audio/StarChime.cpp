#include "content/audio/StarChime.h"

#include <memory>

#include "content/audio/MalletVoice.h"

namespace meander {

using namespace synth;

Song StarChime::Compose() {
  // At 200 bpm a sixteenth is 0.075 s: the fifth follows the strike at once.
  Song song = Song::OneShot(/*bpm=*/200, kSeconds);
  // Damped once the notes end, so the ding has died away when the clip does.
  MalletVoice::Patch bell = MalletVoice::Glockenspiel();
  bell.damp = 0.08;
  MalletVoice::Patch sparkle = MalletVoice::Celesta();
  sparkle.damp = 0.08;
  const int glock = song.AddTrack(std::make_shared<MalletVoice>(bell), 0.7f, 0.0f);
  const int celesta = song.AddTrack(std::make_shared<MalletVoice>(sparkle), 0.4f, 0.15f);
  song.Notes(glock, 0, "C6 - - - - . . .", 1, 0.9f);
  song.Notes(celesta, 0, ". G6 - - - . . .", 1, 0.6f);
  return song;
}

}  // namespace meander
