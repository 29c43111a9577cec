/*
 * Counts the fingers on the surface, so listeners hear only the first press and the last release;
 * an unmatched lift is ignored, and disabling releases all.
 */
#include "content/GarageDragArea.h"

namespace meander {

void GarageDragArea::OnPointerDown(Vec2 position) {
  Selectable::OnPointerDown(position);
  if (++fingers_ == 1) onPressChanged.Invoke(true);
}

void GarageDragArea::OnPointerUp(Vec2 position) {
  Selectable::OnPointerUp(position);
  if (fingers_ == 0) return;
  if (--fingers_ == 0) onPressChanged.Invoke(false);
}

void GarageDragArea::OnDisable() {
  Selectable::OnDisable();
  if (fingers_ > 0) {
    fingers_ = 0;
    onPressChanged.Invoke(false);
  }
}

}  // namespace meander
