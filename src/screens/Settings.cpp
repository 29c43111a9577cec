#include "screens/Settings.h"

#include "platform/store/SettingsStore.h"
#include "platform/system/QualitySettings.h"

namespace meander {

namespace {
constexpr int kOn = 3;
constexpr int kOff = 0;
constexpr const char* kMusicKey = "Music";
constexpr const char* kEffectKey = "Effect";
constexpr const char* kQualityKey = "Quality";
constexpr const char* kMusicVolumeKey = "MusicVolume";
}  // namespace

void Settings::Start() {
  if (Music) Music->SetIsOn(SettingsStore::GetInt(kMusicKey, kOff) == kOn);
  if (Effect) Effect->SetIsOn(SettingsStore::GetInt(kEffectKey, kOff) == kOn);
  if (qualityDrop) qualityDrop->SetValue(SettingsStore::GetInt(kQualityKey, 0));
  if (musicVolume) musicVolume->SetValue(SettingsStore::GetFloat(kMusicVolumeKey, 0.0f));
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
  SettingsStore::SetInt(kQualityKey, index);
  QualitySettings::SetQualityLevel(index, false);
}

void Settings::Set_MusicVolume() {
  if (musicVolume) SettingsStore::SetFloat(kMusicVolumeKey, musicVolume->value());
}

void Settings::ApplyStoredQuality() {
  if (SettingsStore::HasKey(kQualityKey)) {
    QualitySettings::SetQualityLevel(SettingsStore::GetInt(kQualityKey, 0), true);
  } else {
    SettingsStore::SetInt(kQualityKey, QualitySettings::GetQualityLevel());
  }
}

Routine Settings::Music_Save() {
  co_await EndOfFrame{};
  if (Music) SettingsStore::SetInt(kMusicKey, Music->isOn() ? kOn : kOff);
}

Routine Settings::Effect_Save() {
  co_await EndOfFrame{};
  if (Effect) SettingsStore::SetInt(kEffectKey, Effect->isOn() ? kOn : kOff);
}

}  // namespace meander
