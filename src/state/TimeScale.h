#pragma once
// The speeds the game runs at, named, and the one place that sets them. Play scenes, the title
// and a scene being loaded run at twice real speed (their slides, start sequences and car speeds
// are timed for it); the end of a run slows to real speed; a frozen game stands still.
//
// During a stage only its StageRun (play/StageRun.h) changes the speed, as its phase changes;
// outside a run, the title page, a scene being left and a newly created car put it back to the
// playing speed. A source test keeps every other file of the game from setting Time's scale.

namespace meander {

class TimeScale {
 public:
  static constexpr float kPlaying = 2.0f;
  static constexpr float kNormal = 1.0f;
  static constexpr float kFrozen = 0.0f;

  static void Play();
  static void Normal();
  static void Freeze();
};

}  // namespace meander
