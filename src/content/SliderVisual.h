#pragma once
// Draws a slider's value: the fill grows from the left edge of the track and the knob sits at
// the value's end of it.

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace meander {

class SliderVisual : public Component {
 public:
  Handle<Slider> slider;
  /// Anchored and pivoted at the track's left edge.
  Handle<RectTransform> fill;
  /// Anchored at the track's left edge.
  Handle<RectTransform> knob;
  /// The track's length in layout units.
  float length = 100.0f;

  void Update() override;

 private:
  float shown_ = -1.0f;
};

}  // namespace meander
