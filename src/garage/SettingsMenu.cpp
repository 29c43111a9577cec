/*
 * Carries settings between the widgets and the store: Start fills the widgets, and each setter
 * writes back the one value it stands for. Sliders are read at once, toggles through a coroutine
 * at the end of the frame. Quality is also applied on the spot, while a resolution is only stored
 * and labelled here. EnterCheat compares the typed text with codes from the configuration and
 * writes what they unlock to the store.
 */
#include "garage/SettingsMenu.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/Config.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/QualitySettings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/Settings.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"

namespace meander {

namespace {

constexpr int kYes = 3;
constexpr int kNumberedCodes = 10;
// The "all" codes write the keys 0 to 99, which includes number 0, for which no numbered code
// exists.
constexpr int kAllKeys = 100;

// Developer code `name` matches `text`; an unset code never matches, not even an empty text.
bool Matches(const std::string& text, const std::string& name) {
  std::string code = Config::GetString("developer.cheatCodes." + name);
  return !code.empty() && text == code;
}

void AddToCoins(int amount) {
  // Added in 64 bits so that a large balance stops at INT_MAX. The lower end needs no test because
  // the amounts passed in are positive.
  std::int64_t sum = std::int64_t{SettingsStore::GetInt(Consts::KEY_DEVELOPER_COINS, 0)} + amount;
  SettingsStore::SetInt(Consts::KEY_DEVELOPER_COINS,
                        sum > INT_MAX ? INT_MAX : static_cast<int>(sum));
}

}  // namespace

void SettingsMenu::Start() {
  if (showDistance)
    showDistance->SetIsOn(SettingsStore::GetInt(Consts::KEY_SHOW_DISTANCE, 0) == kYes);
  if (coinAudio) coinAudio->SetIsOn(SettingsStore::GetInt(Consts::KEY_COIN_AUDIO, 0) == kYes);
  ShowResolution(SettingsStore::GetInt(Consts::KEY_RESOLUTION, 0));
  // Levels are values that name themselves; with none stored, the level drawn now.
  ShowQuality(Settings::StoredQualityLevel());
  if (engineVolume)
    engineVolume->SetValue(SettingsStore::GetFloat(Consts::KEY_ENGINE_VOLUME, 0.0f));
  // The title's panel keeps the same volume; never set, it is the full volume that plays.
  if (musicVolume) musicVolume->SetValue(SoundManager::MusicVolume());
}

void SettingsMenu::SetEngineVolume() {
  if (engineVolume) SettingsStore::SetFloat(Consts::KEY_ENGINE_VOLUME, engineVolume->value());
}

void SettingsMenu::SetMusicVolume() {
  if (musicVolume) SettingsStore::SetFloat(Consts::KEY_MUSIC_VOLUME, musicVolume->value());
}

void SettingsMenu::SetShowDistance() {
  StartCoroutine(saveDistance());
}

void SettingsMenu::SetCoinAudio() {
  StartCoroutine(saveCoinAudio());
}

Routine SettingsMenu::saveDistance() {
  // The toggle is read only when the frame ends, since its state may not have changed yet when the
  // setter is called.
  co_await EndOfFrame{};
  if (showDistance)
    SettingsStore::SetInt(Consts::KEY_SHOW_DISTANCE, showDistance->isOn() ? kYes : 0);
}

Routine SettingsMenu::saveCoinAudio() {
  co_await EndOfFrame{};
  if (coinAudio) SettingsStore::SetInt(Consts::KEY_COIN_AUDIO, coinAudio->isOn() ? kYes : 0);
}

void SettingsMenu::SetResolution(int val) {
  SettingsStore::SetInt(Consts::KEY_RESOLUTION, val);
  ShowResolution(val);
}

void SettingsMenu::SetQualityLevel(int val) {
  // The value is stored as given and mapped by QualityLevelFor wherever it is used, so the label
  // and the drawn level come from the same mapping.
  SettingsStore::SetInt(Consts::KEY_QUALITY, val);
  ShowQuality(val);
  QualitySettings::SetQualityLevel(Settings::QualityLevelFor(val), true);
}

// A value other than 0, 1 or 2 leaves the label as it was, even though SetResolution has already
// stored it.
void SettingsMenu::ShowResolution(int val) {
  if (!currentResolution) return;
  switch (val) {
    case 0:
      currentResolution->text = "500";
      break;
    case 1:
      currentResolution->text = "720P";
      break;
    case 2:
      currentResolution->text = "1080P";
      break;
    default:
      break;
  }
}

// The name of the level the value applies, so the label always says what is drawn.
void SettingsMenu::ShowQuality(int val) {
  if (!currentQuality) return;
  // A negative level would become a huge unsigned number here and fail the size test below,
  // leaving the label alone.
  const auto level = static_cast<std::size_t>(Settings::QualityLevelFor(val));
  const std::vector<std::string>& names = QualitySettings::names();
  if (level < names.size()) currentQuality->text = names[level];
}

void SettingsMenu::EnterCheat() {
  if (!activateCheats || !cheatBox) return;
  const std::string text = cheatBox->text();
  // The codes are tested one by one, not as alternatives, so two names configured with the same
  // text both take effect. Entering a coin code again adds its amount again, while repeating a
  // level or car code only rewrites the same value.
  if (Matches(text, "coins10000")) AddToCoins(10000);
  if (Matches(text, "coins100000")) AddToCoins(100000);
  if (Matches(text, "coins1000000")) AddToCoins(1000000);
  for (int n = 1; n <= kNumberedCodes; ++n) {
    if (Matches(text, "level" + std::to_string(n))) {
      SettingsStore::SetInt(Consts::KEY_DEVELOPER_LEVEL_PREFIX + std::to_string(n), kYes);
    }
  }
  if (Matches(text, "allLevels")) {
    for (int n = 0; n < kAllKeys; ++n)
      SettingsStore::SetInt(Consts::KEY_DEVELOPER_LEVEL_PREFIX + std::to_string(n), kYes);
  }
  for (int n = 1; n <= kNumberedCodes; ++n) {
    if (Matches(text, "car" + std::to_string(n))) {
      // The same prefix and value that MainMenu::IsOwned looks for, so the car counts as bought
      // without any coins being charged.
      SettingsStore::SetInt(Consts::KEY_CAR_OWNED_PREFIX + std::to_string(n), kYes);
    }
  }
  if (Matches(text, "allCars")) {
    for (int n = 0; n < kAllKeys; ++n)
      SettingsStore::SetInt(Consts::KEY_CAR_OWNED_PREFIX + std::to_string(n), kYes);
  }
}

}  // namespace meander
