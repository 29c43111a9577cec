/*
 * Pointer taps go through Click, so both share its interactable check.
 */
#include "platform/ui/Button.h"

namespace meander {

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(Vec2 /*position*/) {
  Click();
}

}  // namespace meander
