#pragma once
// Ready-made animation states for screen elements, under names the caller gives (the game plays
// them by those names). Durations are in seconds of real time, so they run while the game is
// frozen.

#include <string>

#include "platform/ui/AnimationPlayer.h"

namespace meander {

class AnimationStates {
 public:
  /// Opacity from `from` to `to`.
  static AnimationState Fade(std::string name, float from, float to, float duration);
  /// Slides in from `distance` units left of `restPosition` (an anchored position) to it,
  /// slowing down at the end.
  static AnimationState SlideInFromLeft(std::string name, Vec2 restPosition, float distance,
                                        float duration);
  /// One full clockwise turn every `secondsPerTurn`, looping.
  static AnimationState Spin(std::string name, float secondsPerTurn);
  /// At once back to full opacity, no rotation and scale 1.
  static AnimationState Rest(std::string name);
};

}  // namespace meander
