#include "platform/system/QualitySettings.h"

#include <algorithm>
#include <iterator>

namespace meander {

namespace {
constexpr const char* kNames[] = {"Low", "Medium", "High"};
}  // namespace

int QualitySettings::count() {
  return static_cast<int>(std::size(kNames));
}

const char* QualitySettings::name(int index) {
  if (index < 0 || index >= count()) return "";
  return kNames[index];
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  level_.store(std::clamp(level, 0, count() - 1), std::memory_order_relaxed);
  applyExpensive_ = applyExpensiveChanges;
}

}  // namespace meander
