#pragma once
// A drop-down list: one of `options` is chosen (`value`, an index). A tap opens the list below
// the control: a full-canvas "Blocker" that closes it when tapped outside, holding a
// "Dropdown List" with one button per option, named "Item 0", "Item 1", ...; tapping an item
// chooses it and closes the list. Setting a value that differs from the one it holds raises
// `onValueChanged` with the new index.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace meander {

class GameObject;

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  /// The label that shows the chosen option.
  Handle<Text> captionText;
  Event<int> onValueChanged;

  int value() const { return value_; }
  /// Clamps `index` to the options (0 without options); raises onValueChanged when it changes.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  /// Writes the chosen option into the caption.
  void RefreshShownValue();

  bool isExpanded() const { return static_cast<bool>(blocker_); }
  void Show();
  void Hide();

  // Fields are often set right after the component is added: show the value again at Start.
  void Awake() override { RefreshShownValue(); }
  void Start() override { RefreshShownValue(); }
  void OnPointerClick(Vec2 position) override;
  void OnDisable() override;

 private:
  int Clamp(int index) const;
  Handle<GameObject> blocker_;
  int value_ = 0;
};

}  // namespace meander
