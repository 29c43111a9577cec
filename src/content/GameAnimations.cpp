/*
 * Wraps the platform's ready-made animation states, fixing for each one the name it is played by
 * and its start and end values, so that callers choose only durations, distances and the rest
 * position. No state is kept between calls.
 */
#include "content/GameAnimations.h"

#include "platform/ui/AnimationStates.h"

namespace meander {

AnimationState GameAnimations::FadeIn(float duration) {
  return AnimationStates::Fade("FadeIn", 0.0f, 1.0f, duration);
}

AnimationState GameAnimations::FadeOut(float duration) {
  return AnimationStates::Fade("FadeOut", 1.0f, 0.0f, duration);
}

AnimationState GameAnimations::LevelMoveInFromLeft(Vec2 restPosition, float distance,
                                                   float duration) {
  return AnimationStates::SlideInFromLeft("LevelMoveInFromLeft", restPosition, distance, duration);
}

AnimationState GameAnimations::Spin(float secondsPerTurn) {
  return AnimationStates::Spin("Spin", secondsPerTurn);
}

AnimationState GameAnimations::Normal() {
  return AnimationStates::Rest("Normal");
}

}  // namespace meander
