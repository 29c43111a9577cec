#include "screens/SoundManager.h"

#include "state/GameController.h"

namespace meander {

namespace {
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

void SoundManager::PlayTopBGM() {
  if (!SoundOn()) return;
  StopAllBGM();
  Play(topBGM);
  listAudioPlaying.push_back(topBGM);
}

void SoundManager::PlayGamePlayBGM(std::string_view bgm) {
  if (bgm.empty() || !SoundOn()) return;
  StopAllBGM();
  const Handle<AudioSource>* track = nullptr;
  if (bgm == "desert") {
    track = &desertBGM;
  } else if (bgm == "jungle") {
    track = &jungleBGM;
  } else if (bgm == "snow") {
    track = &snowBGM;
  }
  if (!track) return;
  Play(*track);
  listAudioPlaying.push_back(*track);
}

void SoundManager::StopAllBGM() {
  Stop(topBGM);
  Stop(desertBGM);
  Stop(jungleBGM);
  Stop(snowBGM);
  listAudioPlaying.clear();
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
  if (SoundOn()) Play(source);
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

}  // namespace meander
