#pragma once
// The engine's graphics quality level: an index into a fixed list of named levels, from the
// cheapest ("Low") to the finest ("High"). Process-wide, like the screen; the renderer reads it
// each frame and notices a change by its version.
//
// A change can ask for its expensive parts (rebuilding render targets, anti-aliasing) to be
// applied at once or to wait until the renderer next rebuilds them anyway; the level itself
// takes effect at once either way. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace meander {

class QualitySettings {
 public:
  /// The level a run starts with: the finest.
  static int defaultLevel() { return levelCount() - 1; }

  /// The names of the levels, cheapest first.
  static const std::vector<std::string>& names();
  static int levelCount() { return static_cast<int>(names().size()); }

  /// The current level index.
  static int GetQualityLevel() { return level_; }
  /// Switches to level `index` (clamped to the list). With `applyExpensiveChanges` false the
  /// costly parts wait for the renderer's next rebuild.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  /// Whether the last change asked for its expensive parts at once.
  static bool expensiveChangesRequested() { return applyExpensive_; }
  /// Counts the changes since start-up, so a reader can tell that something changed.
  static std::uint64_t version() { return version_; }

  /// Back to the default level (tests and start-up).
  static void Reset();

 private:
  static inline int level_ = 2;  // defaultLevel(), the finest of the three
  static inline bool applyExpensive_ = true;
  static inline std::uint64_t version_ = 0;
};

}  // namespace meander
