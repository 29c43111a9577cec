#pragma once
// The settings panel: music and effect toggles, the graphics quality drop-down list and the music
// volume slider. It shows the stored values when it starts and stores every change in the
// settings store; every change takes effect at once: the sound manager follows the music switch
// and volume (under the title page's sound button, the master switch), effects follow their
// switch from the next one played, and the quality level switches.
//
// Yes/no values are stored the old way: 3 for on, 0 for off (anything else reads as off). A value
// never stored reads as what a new player hears and sees: music and effects on at full volume,
// and the quality level drawn now.
//
// "Quality" is shared with the garage's older settings menu, which stored 0, 3 and 5 for its
// Low, Medium and High; this panel stores the level's index. StoredQualityLevel reads either.

#include "platform/core/Component.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "screens/SoundManager.h"

namespace meander {

class Settings : public Component {
 public:
  Handle<Toggle> Music;
  Handle<Toggle> Effect;
  /// The quality level index.
  Handle<Dropdown> qualityDrop;
  Handle<Slider> musicVolume;
  /// The scene's sound manager, told of each music change; without one the change is only
  /// stored and heard from the next scene on.
  Handle<SoundManager> soundManager;

  /// Shows the stored values; a control that changes raises its change event as a tap would.
  void Start() override;

  /// Bound to the music toggle's change: stores it at the end of the frame.
  void Set_Music();
  /// Bound to the effect toggle's change: stores it at the end of the frame.
  void Set_Effect();
  /// Bound to the drop-down's change: stores the index (unless the stored value names that level
  /// already) and switches the quality level to it.
  void SetQualityLevel();
  /// Bound to the slider's change: stores its value and has the sound manager take it.
  void Set_MusicVolume();

  /// Stores "Music" = 3 when the toggle is on at the end of this frame, else 0 (unless the store
  /// already reads so), and has the sound manager follow.
  Routine Music_Save();
  /// Stores "Effect" = 3 when the toggle is on at the end of this frame, else 0 (unless the
  /// store already reads so).
  Routine Effect_Save();

  /// For a run that draws, before its first frame: switches to the stored quality, so a choice
  /// made in the panel lasts. With none stored yet it stores the engine's own level instead, so
  /// that opening the panel shows what is drawn rather than dropping it to the first entry.
  static void ApplyStoredQuality();

  /// The quality level a stored "Quality" value names: this panel's indices 0, 1 and 2 as they
  /// are, the garage's 3 as Medium and 4 and above as High, below 0 as Low.
  static int QualityLevelFor(int stored);
  /// The level of the stored "Quality", or the engine's current level when none is stored.
  static int StoredQualityLevel();
};

}  // namespace meander
