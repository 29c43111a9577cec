/*
 * Plays a scene's music and effects under a master sound switch and a stored switch for each kind.
 * A music request first stops the current tune, then records the new one in wantedBGM_, and the
 * source is started only if music is on. listAudioPlaying holds what was started, so pausing,
 * resuming and settings changes act on that alone. Keeping the wanted tune apart from the playing
 * one lets music switched on later pick up the right tune.
 */
#include "screens/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "platform/store/SettingsStore.h"
#include "state/Consts.h"
#include "state/GameController.h"

namespace meander {

namespace {
constexpr float kFullVolume = 1.0f;

bool SoundOn() {
  return GameController::GetInstance()->IsSoundOn();
}

void Play(const Handle<AudioSource>& s) {
  if (s) s->Play();
}
void Stop(const Handle<AudioSource>& s) {
  if (s) s->Stop();
}
}  // namespace

bool SoundManager::IsMusicOn() {
  return SettingsStore::GetInt(Consts::KEY_MUSIC, kOn) == kOn;
}

bool SoundManager::IsEffectOn() {
  return SettingsStore::GetInt(Consts::KEY_EFFECT, kOn) == kOn;
}

float SoundManager::MusicVolume() {
  const float v = SettingsStore::GetFloat(Consts::KEY_MUSIC_VOLUME, kFullVolume);
  // A damaged value must not silence the music for good, nor push it past the scene's mix.
  if (std::isnan(v)) return kFullVolume;
  // NaN has to be handled before this: its comparisons are all false, so clamp would pass it
  // through. A stored 1.5 becomes 1.
  return std::clamp(v, 0.0f, kFullVolume);
}

void SoundManager::Start() {
  ApplyMusicVolume();
}

void SoundManager::PlayTopBGM() {
  if (!SoundOn()) return;
  StopAllBGM();
  wantedBGM_ = topBGM;
  StartWantedMusic();
}

// An empty name or a muted game leaves the current music as it is. A name that matches no tune
// stops the music and leaves none wanted.
void SoundManager::PlayGamePlayBGM(std::string_view bgm) {
  if (bgm.empty() || !SoundOn()) return;
  StopAllBGM();
  if (bgm == "desert") {
    wantedBGM_ = desertBGM;
  } else if (bgm == "jungle") {
    wantedBGM_ = jungleBGM;
  } else if (bgm == "snow") {
    wantedBGM_ = snowBGM;
  }
  StartWantedMusic();
}

void SoundManager::StopAllBGM() {
  StopMusicSources();
  wantedBGM_ = nullptr;
}

// Keeps wantedBGM_, unlike StopAllBGM, so that ApplyMusicSettings can start the same tune again.
void SoundManager::StopMusicSources() {
  Stop(topBGM);
  Stop(desertBGM);
  Stop(jungleBGM);
  Stop(snowBGM);
  listAudioPlaying.clear();
}

void SoundManager::StartWantedMusic() {
  if (!wantedBGM_ || !IsMusicOn()) return;
  ApplyMusicVolume();
  Play(wantedBGM_);
  listAudioPlaying.push_back(wantedBGM_);
}

void SoundManager::ApplyMusicSettings() {
  ApplyMusicVolume();
  if (!SoundOn() || !IsMusicOn()) {
    if (!listAudioPlaying.empty()) StopMusicSources();
    return;
  }
  // A tune already started, even a paused one, is still listed, so a mere volume change does not
  // restart it.
  if (listAudioPlaying.empty()) StartWantedMusic();
}

void SoundManager::ApplyMusicVolume() {
  const std::array<AudioSource*, 4> music = {topBGM.get(), desertBGM.get(), jungleBGM.get(),
                                             snowBGM.get()};
  // The scene's own volumes are read once, before the first scaling. Read again later, they would
  // compound: 0.8 at half volume gives 0.4, and a second pass would give 0.2.
  if (!sceneVolumesKnown_) {
    for (std::size_t i = 0; i < music.size(); ++i)
      sceneVolumes_[i] = music[i] ? music[i]->volume() : kFullVolume;
    sceneVolumesKnown_ = true;
  }
  const float scale = MusicVolume();
  for (std::size_t i = 0; i < music.size(); ++i) {
    if (music[i]) music[i]->SetVolume(sceneVolumes_[i] * scale);
  }
}

void SoundManager::PauseSound() {
  for (auto& s : listAudioPlaying) {
    if (s) s->Pause();
  }
}

void SoundManager::ResumeSound() {
  for (auto& s : listAudioPlaying) {
    if (s) s->UnPause();
  }
}

void SoundManager::PlayEffect(const Handle<AudioSource>& source) {
  if (SoundOn() && IsEffectOn()) Play(source);
}

void SoundManager::PlayBtnClickSE() {
  PlayEffect(btnClickSE);
}
void SoundManager::PlayStartGameSE() {
  PlayEffect(startGameSE);
}
void SoundManager::PlayGameClearSE() {
  PlayEffect(gameClearSE);
}
void SoundManager::PlayCrashSound() {
  PlayEffect(crashSound);
}
void SoundManager::PlayNearMissSE() {
  PlayEffect(nearMissSE);
}
void SoundManager::PlaySkidSE() {
  PlayEffect(skidSE);
}
void SoundManager::PlayHornSE() {
  PlayEffect(hornSE);
}
void SoundManager::PlayCutInSE() {
  PlayEffect(cutInSE);
}
void SoundManager::PlayGameOverSE() {
  PlayEffect(gameOverSE);
}
void SoundManager::PlayTrafficCrashSound() {
  PlayEffect(trafficCrashSound);
}

// Compares by address, so a source added to the class has to be added to this list too.
bool SoundManager::Owns(const AudioSource& source) const {
  const Handle<AudioSource>* own[] = {
      &topBGM,      &desertBGM,  &jungleBGM,   &snowBGM,           &btnClickSE, &startGameSE,
      &gameClearSE, &crashSound, &countdownSE, &countdownGoSE,     &nearMissSE, &skidSE,
      &hornSE,      &cutInSE,    &gameOverSE,  &trafficCrashSound, &starSE,
  };
  for (const Handle<AudioSource>* h : own) {
    if (h->get() == &source) return true;
  }
  return false;
}

void SoundManager::PlayCountdownSE() {
  PlayEffect(countdownSE);
}
void SoundManager::PlayCountdownGoSE() {
  PlayEffect(countdownGoSE);
}

void SoundManager::PlayStarSE(int index) {
  // Root, major third, fifth: a full set of stars climbs the chord.
  static constexpr float kSteps[] = {1.0f, 1.2599f, 1.4983f};
  // Clamping lets an index past 2 repeat the top note. The steps are 4 and 7 semitones in equal
  // temperament.
  if (starSE) starSE->SetPitch(kSteps[std::clamp(index, 0, 2)]);
  PlayEffect(starSE);
}

}  // namespace meander
