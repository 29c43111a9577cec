#pragma once
// Something a screen element draws: a colour (with its own opacity) on the element's rectangle.
// A graphic that is a raycast target takes taps on its rectangle and so blocks them from whatever
// lies behind it (even when fully transparent).

#include "platform/core/Component.h"

namespace meander {

class RectTransform;

/// Red, green, blue and opacity, each in [0, 1].
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  friend bool operator==(const Color&, const Color&) = default;
};

class Graphic : public Component {
 public:
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  /// The colour's opacity times the group opacity of every CanvasGroup up the tree.
  float EffectiveOpacity() const;
};

}  // namespace meander
