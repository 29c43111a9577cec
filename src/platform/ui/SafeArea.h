#pragma once
// Lays its element out over the screen's safe area: the part clear of a notch, rounded corners
// and a home indicator (Screen::safeArea). Screen elements a player must see or reach (buttons,
// gauges, texts) go under one; backgrounds, dims and the 3D scene stay over the whole screen.
// With `wholeScreen` it covers the whole screen instead, whatever its parent covers: the dim
// behind a panel that sits in the safe area.
//
// The element's anchors follow the screen (a LayoutFitter): its rectangle is kept on the area,
// and its children keep their anchored positions within it, as they do in any resized parent.
// Its parent must lie straight on the screen (not turned, not sliding); the element's own
// position, pivot and size are the component's.

#include "platform/ui/LayoutFitter.h"

namespace meander {

class SafeArea : public LayoutFitter {
 public:
  /// Covers the whole screen instead of the safe area.
  bool wholeScreen = false;

  bool Fit() override;
};

}  // namespace meander
