#include "platform/ui/AnimationStates.h"

namespace meander {

AnimationState AnimationStates::FadeIn(float duration) {
  AnimationState s{"FadeIn", duration};
  s.opacity = AnimationTrack<float>{0.0f, 1.0f};
  return s;
}

AnimationState AnimationStates::FadeOut(float duration) {
  AnimationState s{"FadeOut", duration};
  s.opacity = AnimationTrack<float>{1.0f, 0.0f};
  return s;
}

AnimationState AnimationStates::LevelMoveInFromLeft(Vec2 restPosition, float distance,
                                                    float duration) {
  AnimationState s{"LevelMoveInFromLeft", duration};
  s.anchoredPosition = AnimationTrack<Vec2>{restPosition - Vec2(distance, 0.0f), restPosition};
  s.easing = Easing::EaseOut;
  return s;
}

AnimationState AnimationStates::Spin(float secondsPerTurn) {
  AnimationState s{"Spin", secondsPerTurn, true};
  s.rotation = AnimationTrack<float>{0.0f, -360.0f};
  return s;
}

AnimationState AnimationStates::Normal() {
  AnimationState s{"Normal", 0.0f};
  s.opacity = AnimationTrack<float>{1.0f, 1.0f};
  s.rotation = AnimationTrack<float>{0.0f, 0.0f};
  s.scale = AnimationTrack<Vec3>{Vec3(1.0f), Vec3(1.0f)};
  return s;
}

}  // namespace meander
