/*
 * Scales each step by the frame's delta time, so the speed does not depend on frame rate.
 */
#include "play/ScoreAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"

namespace meander {

void ScoreAnimation::Update() {
  Vec3 p = transform().position();
  p.y += value * Time::deltaTime();
  transform().SetPosition(p);
}

}  // namespace meander
