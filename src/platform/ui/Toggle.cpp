/*
 * Holds an on/off state and updates its graphic before raising onValueChanged, so handlers find
 * both already switched.
 */
#include "platform/ui/Toggle.h"

namespace meander {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  UpdateGraphic();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(Vec2 /*position*/) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace meander
