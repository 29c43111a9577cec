/*
 * Lays out the fill and knob when the slider's value changes; shown_ starts at -1 to force the
 * first layout.
 */
#include "content/SliderVisual.h"

namespace meander {

void SliderVisual::Update() {
  if (!slider) return;
  float t = slider->normalizedValue();
  if (t == shown_) return;
  shown_ = t;
  if (fill) fill->SetSizeDelta(Vec2(length * t, fill->sizeDelta().y));
  if (knob) knob->SetAnchoredPosition(Vec2(length * t, knob->anchoredPosition().y));
}

}  // namespace meander
