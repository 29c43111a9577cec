#pragma once
// The animation states the game's screens and cars play, under the names they play them by
// ("FadeIn", "FadeOut", "LevelMoveInFromLeft", "Spin", "Normal"). Durations are in seconds of
// real time, so they run while the game is frozen.

#include "platform/ui/AnimationPlayer.h"

namespace meander {

class GameAnimations {
 public:
  /// "FadeIn": opacity from 0 to 1.
  static AnimationState FadeIn(float duration = 0.5f);
  /// "FadeOut": opacity from 1 to 0.
  static AnimationState FadeOut(float duration = 0.5f);
  /// "LevelMoveInFromLeft": slides in from `distance` units left of `restPosition` (an anchored
  /// position) to it, slowing down at the end.
  static AnimationState LevelMoveInFromLeft(Vec2 restPosition, float distance,
                                            float duration = 0.3f);
  /// "Spin": one full clockwise turn every `secondsPerTurn`, looping.
  static AnimationState Spin(float secondsPerTurn = 1.0f);
  /// "Normal": at once back to full opacity, no rotation and scale 1.
  static AnimationState Normal();
};

}  // namespace meander
