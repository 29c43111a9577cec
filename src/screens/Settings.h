#pragma once
// The settings panel: music and effect toggles, the graphics quality drop-down list and the music
// volume slider. It shows the stored values when it starts and stores every change in the
// settings store. Only the quality takes effect; the music and effect values are kept for the
// player but the sound follows the title page's sound button alone.
//
// Yes/no values are stored the old way: 3 for on, 0 for off (anything else reads as off).

#include "platform/core/Component.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace meander {

class Settings : public Component {
 public:
  Handle<Toggle> Music;
  Handle<Toggle> Effect;
  /// The quality level index.
  Handle<Dropdown> qualityDrop;
  Handle<Slider> musicVolume;

  /// Shows the stored values; a control that changes raises its change event as a tap would.
  void Start() override;

  /// Bound to the music toggle's change: stores it at the end of the frame.
  void Set_Music();
  /// Bound to the effect toggle's change: stores it at the end of the frame.
  void Set_Effect();
  /// Bound to the drop-down's change: stores the index and switches the quality level to it.
  void SetQualityLevel();
  /// Bound to the slider's change: stores its value.
  void Set_MusicVolume();

  /// Stores "Music" = 3 when the toggle is on at the end of this frame, else 0.
  Routine Music_Save();
  /// Stores "Effect" = 3 when the toggle is on at the end of this frame, else 0.
  Routine Effect_Save();

  /// For a run that draws, before its first frame: switches to the stored quality, so a choice
  /// made in the panel lasts. With none stored yet it stores the engine's own level instead, so
  /// that opening the panel shows what is drawn rather than dropping it to the first entry.
  static void ApplyStoredQuality();
};

}  // namespace meander
