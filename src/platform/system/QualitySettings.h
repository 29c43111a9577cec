#pragma once
// The graphics quality level of the run: an index into a short list of named levels, from the
// cheapest to the best looking. Process-wide, like the engine's other settings; the window reads
// it every frame (resolution scale, particle budget, effects), so a change shows at once.

#include <atomic>

namespace meander {

class QualitySettings {
 public:
  /// The current level, 0 (cheapest) to count() - 1.
  static int level() { return level_.load(std::memory_order_relaxed); }
  /// Switches to `level`, clamped to the known levels. Changes that are expensive to apply (a
  /// new render target size, say) wait for a calmer moment unless `applyExpensiveChanges`.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  /// Whether the last change asked for its expensive parts at once.
  static bool expensiveChangesApplied() { return applyExpensive_; }
  /// The number of levels.
  static int count();
  /// The name of level `index` ("Low", "Medium", "High"); empty for an unknown index.
  static const char* name(int index);

 private:
  static inline std::atomic<int> level_ = 2;
  static inline bool applyExpensive_ = true;
};

}  // namespace meander
