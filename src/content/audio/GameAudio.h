#pragma once
// Sound for a window run: opens the audio device, applies the player's sound switch to the
// sources outside the sound manager, and starts making the game's clips.
//
//   GameAudio::Open(&world.mainThread());   // window runs only; headless runs never call it
//   ...                                     // the game plays; clips arrive when asked for
//   GameAudio::Close();                     // before the world goes
//
// The sound switch: the SoundManager gates what it starts by GameController::IsSoundOn() and
// keeps its own rules for stopping, pausing and resuming. Every other source (the car's engine,
// the "Canvas" object's source, the garage's) also stays silent while the switch is off: it
// keeps playing, muted, and is heard again once the switch is on. Sounds the manager started
// are never muted by this, so an effect that is sounding when the switch goes off plays out.

namespace meander {

class AudioSource;
class MainThreadQueue;
class MixerOutput;
class SoundRenderer;

class GameAudio {
 public:
  /// Opens the device and starts making clips; false (one warning line) without a device, and
  /// the game plays silently. `reports` (may be null) gets the line saying when sound is ready.
  static bool Open(MainThreadQueue* reports);
  /// Stops making clips and closes the device; nothing happens when it was not open.
  static void Close();

  /// Applies the player's sound switch to `output` as described above.
  static void InstallSoundSwitch(MixerOutput& output);
  /// False for the nine sources of the scene's SoundManager, true for every other source.
  static bool FollowsSoundSwitch(AudioSource& source);
};

}  // namespace meander
