#pragma once
// Group opacity: an opacity multiplier on its element and everything under it, with switches
// that make the whole group ignore taps (`blocksRaycasts` off lets taps through to what lies
// behind) or stop its controls from reacting (`interactable` off). Groups nest: opacities
// multiply, and any group up the tree that is off switches its part off.

#include "platform/core/Component.h"

namespace meander {

class GameObject;

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  /// The product of the enabled groups' opacities on `object` and its ancestors.
  static float GroupAlpha(const GameObject& object);
  /// False when an enabled group on `object` or an ancestor is not interactable.
  static bool GroupsInteractable(const GameObject& object);
  /// False when an enabled group on `object` or an ancestor lets taps through.
  static bool GroupsBlockRaycasts(const GameObject& object);
};

}  // namespace meander
