/*
 * Combines the settings of the groups from an object up to its root; with no group the results are
 * 1 and true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace meander {

namespace {
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      // A disabled group is skipped, but the walk continues to the groups above it.
      if (c->IsDestroyed() || !c->enabled()) continue;
      if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) f(*g);
    }
  }
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject& object) {
  float a = 1.0f;
  // A group at 0.5 inside another at 0.5 gives 0.25.
  ForEachGroup(object, [&a](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::GroupsInteractable(const GameObject& object) {
  bool on = true;
  ForEachGroup(object, [&on](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
  bool on = true;
  ForEachGroup(object, [&on](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

}  // namespace meander
