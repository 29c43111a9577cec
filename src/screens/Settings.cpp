#include "screens/Settings.h"

#include "platform/store/SettingsStore.h"
#include "platform/system/QualitySettings.h"
#include "state/Consts.h"

namespace meander {

namespace {
constexpr int kOn = SoundManager::kOn;
constexpr int kOff = 0;
// The garage's older menu stored Medium as 3 (and High as 5, Low as 0).
constexpr int kGarageMedium = 3;
constexpr int kMediumLevel = 1;
}  // namespace

void Settings::Start() {
  if (Music) Music->SetIsOn(SoundManager::IsMusicOn());
  if (Effect) Effect->SetIsOn(SoundManager::IsEffectOn());
  if (qualityDrop) qualityDrop->SetValue(StoredQualityLevel());
  if (musicVolume) musicVolume->SetValue(SoundManager::MusicVolume());
}

void Settings::Set_Music() {
  StartCoroutine(Music_Save());
}

void Settings::Set_Effect() {
  StartCoroutine(Effect_Save());
}

void Settings::SetQualityLevel() {
  if (!qualityDrop) return;
  int index = qualityDrop->value();
  // The garage's older values (3 for Medium, 5 for High) stay as they are while they name the
  // level shown.
  if (!SettingsStore::HasKey(Consts::KEY_QUALITY) || StoredQualityLevel() != index)
    SettingsStore::SetInt(Consts::KEY_QUALITY, index);
  QualitySettings::SetQualityLevel(index, false);
}

void Settings::Set_MusicVolume() {
  if (!musicVolume) return;
  SettingsStore::SetFloat(Consts::KEY_MUSIC_VOLUME, musicVolume->value());
  if (soundManager) soundManager->ApplyMusicSettings();
}

int Settings::QualityLevelFor(int stored) {
  const int highest = QualitySettings::levelCount() - 1;
  if (stored <= 0) return 0;
  if (stored <= highest) return stored;
  // Past the list's indices lies the garage's scale; its 4 sits between Medium and High and is
  // taken as the finer.
  return stored == kGarageMedium ? kMediumLevel : highest;
}

int Settings::StoredQualityLevel() {
  if (!SettingsStore::HasKey(Consts::KEY_QUALITY)) return QualitySettings::GetQualityLevel();
  return QualityLevelFor(SettingsStore::GetInt(Consts::KEY_QUALITY, 0));
}

void Settings::ApplyStoredQuality() {
  if (SettingsStore::HasKey(Consts::KEY_QUALITY)) {
    QualitySettings::SetQualityLevel(StoredQualityLevel(), true);
  } else {
    SettingsStore::SetInt(Consts::KEY_QUALITY, QualitySettings::GetQualityLevel());
  }
}

Routine Settings::Music_Save() {
  co_await EndOfFrame{};
  if (!Music) co_return;
  // Written only when its meaning changes, so a value a file holds (or the absence of one)
  // outlives showing it.
  if (Music->isOn() != SoundManager::IsMusicOn())
    SettingsStore::SetInt(Consts::KEY_MUSIC, Music->isOn() ? kOn : kOff);
  if (soundManager) soundManager->ApplyMusicSettings();
}

Routine Settings::Effect_Save() {
  co_await EndOfFrame{};
  // The sound manager reads the switch at every effect it plays, so storing it is enough.
  if (Effect && Effect->isOn() != SoundManager::IsEffectOn())
    SettingsStore::SetInt(Consts::KEY_EFFECT, Effect->isOn() ? kOn : kOff);
}

}  // namespace meander
