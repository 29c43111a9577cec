/*
 * Keeps a chosen index, its caption and a pop-up list in step. Show builds the list from the
 * current options under a new blocker, and the handle to that blocker is the only record of being
 * open. Tapping an item sets the value and then hides the list; Hide destroys the blocker that
 * holds it.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"

namespace meander {

int Dropdown::Clamp(int index) const {
  if (options.empty() || index < 0) return 0;
  int last = static_cast<int>(options.size()) - 1;
  return index > last ? last : index;
}

void Dropdown::SetValue(int index) {
  int next = Clamp(index);
  // An unchanged index returns before the caption is written, so after editing the options call
  // RefreshShownValue. With three options, index 7 becomes 2.
  if (next == value_) return;
  value_ = next;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Clamp(index);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  std::size_t i = static_cast<std::size_t>(value_);
  // The options may have shrunk since value_ was set; an index past the end shows an empty
  // caption.
  captionText->text = i < options.size() ? options[i] : std::string();
}

void Dropdown::OnPointerClick(Vec2 /*position*/) {
  if (!IsInteractable()) return;
  if (isExpanded()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  if (isExpanded() || !isActiveAndEnabled()) return;
  auto* own = GetComponent<RectTransform>();
  if (!own) return;
  Scene& s = scene();
  // The list goes on top of everything in the canvas: last child of the root, behind nothing.
  GameObject& root = transform().root().gameObject();
  RectTransform* blocker = UiBuilder::CreateStretched(s, "Blocker", &root);
  auto* shade = blocker->gameObject().AddComponent<Image>();
  shade->color = Color(0.0f, 0.0f, 0.0f, 0.0f);
  Handle<Dropdown> self = this;
  // The handlers capture a handle and test it, rather than relying on a raw `this`, because these
  // buttons sit outside the dropdown's own object.
  blocker->gameObject().AddComponent<Button>()->onClick.Add([self] {
    if (self) self->Hide();
  });
  blocker_ = &blocker->gameObject();

  UiRect r = own->rect();
  // Hung by its top-left corner, which is put in place below.
  RectTransform* list = UiBuilder::CreateElement(
      s, "Dropdown List", &blocker->gameObject(),
      {.size = {r.width, r.height * static_cast<float>(options.size())}, .pivot = {0.0f, 1.0f}});
  // Just below the control's bottom-left corner, wherever the control sits in the canvas.
  Vec3 corner = transform().TransformPoint(Vec3(r.x, r.y, 0.0f));
  // Going through world space accounts for every offset and scale between the control and the
  // blocker.
  Vec3 local = blocker->transform().InverseTransformPoint(corner);
  list->transform().SetLocalPosition(Vec3(local.x, local.y, 0.0f));
  list->gameObject().AddComponent<Image>()->color = Color(1.0f, 1.0f, 1.0f, 1.0f);

  for (std::size_t i = 0; i < options.size(); ++i) {
    // Rows hang from the list's top edge: for a control 40 high, item 2 starts 80 below it, and
    // three options fill a list 120 high.
    const ElementSpec item = ElementSpec::Anchored(
        {0.5f, 1.0f}, {0.0f, -r.height * static_cast<float>(i)}, {r.width, r.height}, {0.5f, 1.0f});
    Button* b = UiBuilder::CreateButton(s, "Item " + std::to_string(i), &list->gameObject(), item,
                                        options[i]);
    int index = static_cast<int>(i);
    b->onClick.Add([self, index] {
      if (!self) return;
      self->SetValue(index);
      self->Hide();
    });
  }
}

void Dropdown::Hide() {
  if (GameObject* b = blocker_.get()) scene().Destroy(b);
  // Cleared here so that isExpanded is false as soon as Hide returns.
  blocker_.reset();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The list hangs under the canvas root, not under this object, so it has to be closed
  // explicitly.
  Hide();
}

}  // namespace meander
