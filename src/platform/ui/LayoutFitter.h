#pragma once
// A component that lays its element out from the screen or its parent, rather than being placed
// once: the screen's safe area (SafeArea), a picture's shape over its parent (AspectRatioFitter).
// The screen layer fits every awake fitter each frame, after the canvases and in the order they
// woke (parents before children), and a fitter fits as it wakes and whenever it is enabled.

#include "platform/core/Component.h"

namespace meander {

class LayoutFitter : public Component {
 public:
  /// Lays the element out now; true when anything moved.
  virtual bool Fit() = 0;

  void Awake() override;
  void OnEnable() override { Fit(); }
  void OnDestroy() override;
};

}  // namespace meander
