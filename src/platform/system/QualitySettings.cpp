/*
 * Holds one process-wide level, clamped to the name list, beside a change counter that readers
 * compare.
 */
#include "platform/system/QualitySettings.h"

#include <algorithm>

namespace meander {

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> levels = {"Low", "Medium", "High"};
  return levels;
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
  level_ = std::clamp(index, 0, levelCount() - 1);
  applyExpensive_ = applyExpensiveChanges;
  // Counts even when the level stays the same.
  ++version_;
}

void QualitySettings::Reset() {
  level_ = defaultLevel();
  applyExpensive_ = true;
  version_ = 0;
}

}  // namespace meander
