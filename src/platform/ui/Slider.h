#pragma once
// A slider: a value in [minValue, maxValue] (whole numbers when asked), set by tapping or
// dragging along its rectangle from left (minimum) to right (maximum). Setting a value that
// differs from the one it holds raises `onValueChanged` with the new value.

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace meander {

class Slider : public Selectable {
 public:
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  /// Sets the range (max below min counts as min) and brings the value into it.
  void SetRange(float min, float max);
  void SetWholeNumbers(bool whole);

  float value() const { return value_; }
  /// Clamps (and rounds, with whole numbers) `v`; raises onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// The value as a fraction of the range, 0 when the range is empty.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(Vec2 position) override;
  void OnDrag(Vec2 position) override;

 private:
  float Constrain(float v) const;
  void SetFromPointer(Vec2 position);

  float min_ = 0.0f;
  float max_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}  // namespace meander
