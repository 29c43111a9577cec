#pragma once
// Puts the game's sounds into scenes and templates. Call from a scene or template builder: the
// sources' handlers run when the builder is done, so play-on-awake takes effect.

namespace meander {

class AudioSource;
class GameObject;
class Scene;
class SoundManager;

class GameSoundSetup {
 public:
  /// Music and effect volumes of the sound manager's sources.
  static constexpr float kMusicVolume = 0.6f;
  static constexpr float kEffectVolume = 0.85f;

  /// Adds an object "SoundManager" holding a SoundManager and, as children, its nine sources:
  /// the four music tracks (looping) and the click, start, clear, crash and star effects.
  static SoundManager* AddSoundManager(Scene& scene);
  /// Gives `car` its engine: a looping source of the engine clip that plays on awake, and an
  /// EngineSound that bends its pitch with the car's speed.
  static AudioSource* AddEngineSound(GameObject& car);
};

}  // namespace meander
