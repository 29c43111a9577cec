#include "platform/ui/InputField.h"

#include "platform/core/World.h"

namespace meander {

std::string InputField::Limited(std::string_view text) const {
  if (characterLimit > 0 && text.size() > static_cast<std::size_t>(characterLimit)) {
    std::size_t cut = static_cast<std::size_t>(characterLimit);
    // Never half a UTF-8 character: back off to the start of the one that does not fit.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
      --cut;
    text = text.substr(0, cut);
  }
  return std::string(text);
}

void InputField::Show() {
  if (textComponent) textComponent->text = text_;
}

void InputField::SetText(std::string_view text) {
  std::string next = Limited(text);
  if (next == text_) return;
  text_ = std::move(next);
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  text_ = Limited(text);
  Show();
}

void InputField::ActivateInputField() {
  if (IsInteractable()) focused_ = true;
}

void InputField::AppendText(std::string_view typed) {
  if (!focused_ || typed.empty()) return;
  SetText(text_ + std::string(typed));
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  std::string next = text_;
  // Drop a whole UTF-8 character, not one byte of it.
  std::size_t cut = next.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0u) == 0x80u)
    --cut;
  next.resize(cut);
  SetText(next);
}

void InputField::Submit() {
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(Vec2 /*position*/) {
  ActivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  Input& input = world().input();
  input.RequestTextEntry();
  // What was typed before Return in the same frame belongs to the text it submits.
  std::string_view typed = input.typedText();
  while (!typed.empty()) {
    const std::size_t b = typed.find(Input::kBackspace);
    AppendText(typed.substr(0, b));
    if (b == std::string_view::npos) break;
    Backspace();
    typed.remove_prefix(b + 1);
  }
  if (input.GetKeyDown(Key::Return)) {
    Submit();
  } else if (input.GetKeyDown(Key::Escape)) {
    focused_ = false;
  }
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  focused_ = false;
}

}  // namespace meander
