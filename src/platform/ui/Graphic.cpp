/*
 * Combines a graphic's own opacity with its groups': colour opacity 0.5 under one group at 0.5
 * gives 0.25.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace meander {

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

float Graphic::EffectiveOpacity() const {
  return color.a * CanvasGroup::GroupAlpha(gameObject());
}

}  // namespace meander
