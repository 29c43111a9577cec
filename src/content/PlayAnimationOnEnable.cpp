/*
 * Starts the configured state at each enable; without an AnimationPlayer, nothing is played.
 */
#include "content/PlayAnimationOnEnable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/AnimationPlayer.h"

namespace meander {

void PlayAnimationOnEnable::OnEnable() {
  if (auto* player = GetComponent<AnimationPlayer>()) player->Play(state);
}

}  // namespace meander
