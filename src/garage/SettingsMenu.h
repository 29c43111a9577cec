#pragma once
// The garage flow's settings menu: engine and music volume sliders, the distance-display and
// coin-sound toggles, the resolution and quality labels with their controls, and a developer
// cheat box.
//
// The cheat codes are configuration values ("developer.cheatCodes.*", one per effect) and act
// only while `activateCheats` is set; a code that is missing or empty matches nothing.

#include <string>

#include "platform/core/Component.h"

namespace meander {

class InputField;
class Slider;
class Text;
class Toggle;

class SettingsMenu : public Component {
 public:
  Handle<Slider> engineVolume;
  Handle<Slider> musicVolume;
  Handle<Toggle> showDistance;
  Handle<Toggle> coinAudio;
  Handle<InputField> cheatBox;
  Handle<Text> currentResolution;
  Handle<Text> currentQuality;
  /// False disables the cheat box.
  bool activateCheats = false;

  /// Store the sliders' values ("EngineVolume", "MusicVolume").
  void SetEngineVolume();
  void SetMusicVolume();
  /// Store the toggles at the end of this frame ("ShowDistance", "CoinAudio": 3 on, 0 off).
  void SetShowDistance();
  void SetCoinAudio();
  Routine saveDistance();
  Routine saveCoinAudio();
  /// Stores "Resolution" (0, 1, 2 shown as "500", "720P", "1080P"); the screen is not changed.
  void SetResolution(int val);
  /// Stores "Quality" as given (the buttons give 0 for Low, 3 for Medium and 5 for High, as this
  /// menu always stored them), and shows and applies the level that value names.
  void SetQualityLevel(int val);
  /// Compares the cheat box's text with the developer codes.
  void EnterCheat();

  void Start() override;

 private:
  void ShowResolution(int val);
  void ShowQuality(int val);
};

}  // namespace meander
