#pragma once
// Base of the screen controls that react to taps (button, toggle, slider, drop-down list, input
// field). The screen layer finds the control for a tap by walking up from the topmost element
// under the finger, and calls the pointer handlers below; a control that is not interactable
// swallows the tap.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class Selectable : public Component {
 public:
  bool interactable = true;

  /// Interactable itself, active, enabled, and not switched off by a CanvasGroup.
  bool IsInteractable() const;
  /// True while a finger that went down on this control is still down.
  bool pressed() const { return pressed_; }

  // Screen-layer side; positions in screen pixels.
  virtual void OnPointerDown(Vec2 /*position*/) { pressed_ = true; }
  virtual void OnPointerUp(Vec2 /*position*/) { pressed_ = false; }
  /// Down and up on this same control: a tap.
  virtual void OnPointerClick(Vec2 /*position*/) {}
  /// The finger moved while down on this control.
  virtual void OnDrag(Vec2 /*position*/) {}

  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace meander
