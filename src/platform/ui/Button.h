#pragma once
// A button: a tap raises `onClick`, whose handlers the scene binds (in the order they were
// added). `pressed()` tells whether a finger is on it.

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace meander {

class Button : public Selectable {
 public:
  Event<> onClick;

  /// A tap from code or a script: raises onClick when the button is interactable.
  void Click();

  void OnPointerClick(Vec2 position) override;
};

}  // namespace meander
