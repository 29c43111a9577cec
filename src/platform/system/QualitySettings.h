#pragma once
// The engine's graphics quality levels: a fixed list of named levels, from the cheapest to the
// richest, and the one in use. The renderer reads the level each frame; setting it takes effect
// from the next frame. Process-wide, main thread only.

#include <string>

namespace meander {

class QualitySettings {
 public:
  /// Index of the level in use, in [0, count()).
  static int level() { return level_; }
  /// Switches to level `index` (clamped to the list). `applyExpensiveChanges` false lets the
  /// renderer put off what is costly to change (render targets, anti-aliasing) to a quiet moment.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  /// Number of levels.
  static int count();
  /// Name of level `index` ("Very Low" ... "Ultra"); empty outside the list.
  static std::string name(int index);

 private:
  static inline int level_ = 3;
};

}  // namespace meander
