/*
 * Keeps a number within a range and turns pointer positions into such numbers. Range changes,
 * fractions and pointer input all end in SetValue(), which raises the event only on a difference.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace meander {

float Slider::Constrain(float v) const {
  // Plus infinity also becomes the minimum, not the maximum.
  if (!std::isfinite(v)) v = min_;
  v = math::Clamp(v, min_, max_);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::SetRange(float min, float max) {
  min_ = min;
  max_ = max < min ? min : max;
  SetValue(value_);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  SetValue(value_);
}

void Slider::SetValue(float v) {
  float next = Constrain(v);
  if (next == value_) return;
  // Stored before the event, so a handler that reads value() gets the new one.
  value_ = next;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
}

float Slider::normalizedValue() const {
  return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetNormalizedValue(float t) {
  SetValue(min_ + (max_ - min_) * math::Clamp01(t));
}

void Slider::SetFromPointer(Vec2 position) {
  if (!IsInteractable()) return;
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  UiRect r = rect->rect();
  if (r.width <= 0.0f) return;
  Vec3 local = transform().InverseTransformPoint(Vec3(position, transform().position().z));
  // r.x is the left edge relative to the pivot: with -50 and a width of 100, local x 25 gives
  // 0.75.
  SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(Vec2 position) {
  Selectable::OnPointerDown(position);
  SetFromPointer(position);
}

void Slider::OnDrag(Vec2 position) {
  SetFromPointer(position);
}

}  // namespace meander
