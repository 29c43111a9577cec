#pragma once
// A toggle: on or off, switched by a tap. Setting it to a value it does not hold raises
// `onValueChanged` with the new value, as a tap would; setting the value it holds raises nothing.
// `graphic` (the check mark) is shown while it is on.

#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace meander {

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  Handle<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  /// Changes the value without raising onValueChanged (restoring a shown value).
  void SetIsOnWithoutNotify(bool on);

  // Fields are often set right after the component is added: show the state again at Start.
  void Awake() override { UpdateGraphic(); }
  void Start() override { UpdateGraphic(); }
  void OnPointerClick(Vec2 position) override;

 private:
  void UpdateGraphic();
  bool isOn_ = false;
};

}  // namespace meander
