#pragma once
// The garage's drag surface: a screen element behind the menus that tells, through
// `onPressChanged`, when the first finger goes down on it (true) and when the last one is
// lifted (false). The orbit camera turns only while a finger is down there, so drags that start
// on a button never turn it.

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace meander {

class GarageDragArea : public Selectable {
 public:
  Event<bool> onPressChanged;

  /// Fingers down on the surface.
  int fingers() const { return fingers_; }

  void OnPointerDown(Vec2 position) override;
  void OnPointerUp(Vec2 position) override;
  void OnDisable() override;

 private:
  int fingers_ = 0;
};

}  // namespace meander
