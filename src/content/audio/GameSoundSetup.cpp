/*
 * Builds the audio objects of a scene in two independent calls. One hangs a SoundManager on its
 * own root object and points its fields at child objects that carry one AudioSource each; the
 * other puts a looping source and its EngineSound directly on a car. Clips are looked up by name
 * and shared, so no samples are made here: only clips, looping, levels and links are set.
 */
#include "content/audio/GameSoundSetup.h"

#include "content/audio/EngineSound.h"
#include "content/audio/GameSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "screens/SoundManager.h"

namespace meander {

namespace {

// GameSounds::Clip gives null for a name outside its catalogue, and that null would be stored here
// without complaint, so pass one of the GameSounds constants. playOnAwake is left as the component
// has it, unlike for the engine.
AudioSource* AddSource(Scene& scene, GameObject& parent, const char* objectName,
                       const char* clipName, bool loop, float volume) {
  GameObject* object = scene.CreateObject(objectName, &parent);
  auto* source = object->AddComponent<AudioSource>();
  source->clip = GameSounds::Clip(clipName);
  source->loop = loop;
  source->SetVolume(volume);
  return source;
}

}  // namespace

SoundManager* GameSoundSetup::AddSoundManager(Scene& scene) {
  GameObject* root = scene.CreateObject("SoundManager");
  auto* manager = root->AddComponent<SoundManager>();
  const float music = kMusicVolume;
  const float effect = kEffectVolume;
  manager->topBGM = AddSource(scene, *root, "TopBGM", GameSounds::kTitleMusic, true, music);
  manager->desertBGM = AddSource(scene, *root, "DesertBGM", GameSounds::kDesertMusic, true, music);
  manager->jungleBGM = AddSource(scene, *root, "JungleBGM", GameSounds::kJungleMusic, true, music);
  manager->snowBGM = AddSource(scene, *root, "SnowBGM", GameSounds::kSnowMusic, true, music);
  manager->btnClickSE = AddSource(scene, *root, "BtnClickSE", GameSounds::kClick, false, effect);
  manager->startGameSE = AddSource(scene, *root, "StartGameSE", GameSounds::kStart, false, effect);
  manager->gameClearSE = AddSource(scene, *root, "GameClearSE", GameSounds::kClear, false, effect);
  // The crash clip is mastered to the same RMS target as the click, start and clear clips, 0.16,
  // so playing at 1.0 against their 0.85 is what makes it stand out.
  manager->crashSound = AddSource(scene, *root, "CrashSound", GameSounds::kCrash, false, 1.0f);
  const float sting = kStingVolume;
  const float road = kRoadVolume;
  manager->nearMissSE = AddSource(scene, *root, "NearMissSE", GameSounds::kNearMiss, false, road);
  manager->skidSE = AddSource(scene, *root, "SkidSE", GameSounds::kSkid, false, road);
  manager->hornSE = AddSource(scene, *root, "HornSE", GameSounds::kHorn, false, road);
  manager->cutInSE = AddSource(scene, *root, "CutInSE", GameSounds::kCutIn, false, sting);
  manager->gameOverSE = AddSource(scene, *root, "GameOverSE", GameSounds::kGameOver, false, sting);
  manager->trafficCrashSound =
      AddSource(scene, *root, "TrafficCrashSound", GameSounds::kTrafficCrash, false, road);
  manager->countdownSE =
      AddSource(scene, *root, "CountdownSE", GameSounds::kCountdown, false, effect);
  manager->countdownGoSE =
      AddSource(scene, *root, "CountdownGoSE", GameSounds::kCountdownGo, false, effect);
  manager->starSE = AddSource(scene, *root, "StarSE", GameSounds::kStar, false, effect);
  return manager;
}

AudioSource* GameSoundSetup::AddEngineSound(GameObject& car) {
  auto* source = car.AddComponent<AudioSource>();
  source->clip = GameSounds::Clip(GameSounds::kEngine);
  source->loop = true;
  source->playOnAwake = true;
  // EngineSound has to be added before the last two settings, which read its volume and idlePitch
  // so that the source already sits at idle when it first plays.
  auto* engine = car.AddComponent<EngineSound>();
  source->SetVolume(engine->volume);
  source->SetPitch(engine->idlePitch);
  return source;
}

}  // namespace meander
