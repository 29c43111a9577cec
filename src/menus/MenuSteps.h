#pragma once
// Small steps the in-game menu's files share. A missing scene reference leaves its step out; the
// menu goes on with the others.

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/AnimationPlayer.h"

namespace meander::menu_steps {

inline constexpr const char* kMoveIn = "LevelMoveInFromLeft";

inline void SetActive(const Handle<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

/// Plays the popup's slide-in, when it has an animation player.
inline void PlayMoveIn(const Handle<GameObject>& object) {
  if (!object) return;
  if (auto* player = object->GetComponent<AnimationPlayer>()) player->Play(kMoveIn);
}

}  // namespace meander::menu_steps
