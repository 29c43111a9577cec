#pragma once
// A text input field. A tap focuses it; while focused, it asks for typed text each frame
// (Input::RequestTextEntry) and takes the frame's typed text and Backspace presses in their
// order, Return submits and Escape leaves it. Setting a text that differs from the one it holds
// raises `onValueChanged`; submitting raises `onEndEdit` with the text.

#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace meander {

class InputField : public Selectable {
 public:
  /// Longest text accepted, in bytes (whole UTF-8 characters only); 0 for no limit.
  int characterLimit = 0;
  /// The label that shows the text.
  Handle<Text> textComponent;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField() { focused_ = false; }
  /// Typed characters, while focused.
  void AppendText(std::string_view typed);
  /// Removes the last character, while focused.
  void Backspace();
  /// Ends editing: raises onEndEdit with the text and leaves the field.
  void Submit();

  void OnPointerClick(Vec2 position) override;
  void Update() override;
  void OnDisable() override;

 private:
  std::string Limited(std::string_view text) const;
  void Show();

  std::string text_;
  bool focused_ = false;
};

}  // namespace meander
