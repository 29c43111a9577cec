/*
 * Moves its object along z with the target on each update until finished.
 */
#include "vehicles/CameraFollow.h"

#include "platform/core/GameObject.h"

namespace meander {

void CameraFollow::Start() {
  StartCoroutine(WaitFirstFrame());
}

Routine CameraFollow::WaitFirstFrame() {
  co_await EndOfFrame{};
}

void CameraFollow::Update() {
  if (isFinished || !target) return;
  Vec3 p = transform().position();
  // With the default offset, a target at z 120 gives 70.
  transform().SetPosition(Vec3(p.x, p.y, target->transform().position().z + zOffset));
}

}  // namespace meander
