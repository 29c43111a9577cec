/*
 * Answers whether a control may react now, worked out afresh on each call.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace meander {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::GroupsInteractable(gameObject());
}

}  // namespace meander
