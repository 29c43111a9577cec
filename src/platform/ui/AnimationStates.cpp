/*
 * Each builder fills in only the tracks it needs, so playing its state leaves the object's other
 * properties as they are.
 */
#include "platform/ui/AnimationStates.h"

#include <utility>

namespace meander {

AnimationState AnimationStates::Fade(std::string name, float from, float to, float duration) {
  AnimationState s{std::move(name), duration};
  s.opacity = AnimationTrack<float>{from, to};
  return s;
}

AnimationState AnimationStates::SlideInFromLeft(std::string name, Vec2 restPosition, float distance,
                                                float duration) {
  AnimationState s{std::move(name), duration};
  s.anchoredPosition = AnimationTrack<Vec2>{restPosition - Vec2(distance, 0.0f), restPosition};
  s.easing = Easing::EaseOut;
  return s;
}

AnimationState AnimationStates::Spin(std::string name, float secondsPerTurn) {
  // The third argument makes the state loop. At 2 seconds per turn the angle is -90 degrees after
  // 0.5 s, and -360 meets 0 without a jump.
  AnimationState s{std::move(name), secondsPerTurn, true};
  s.rotation = AnimationTrack<float>{0.0f, -360.0f};
  return s;
}

AnimationState AnimationStates::Rest(std::string name) {
  // Zero duration makes Play apply these values at once and finish.
  AnimationState s{std::move(name), 0.0f};
  s.opacity = AnimationTrack<float>{1.0f, 1.0f};
  s.rotation = AnimationTrack<float>{0.0f, 0.0f};
  s.scale = AnimationTrack<Vec3>{Vec3(1.0f), Vec3(1.0f)};
  return s;
}

}  // namespace meander
