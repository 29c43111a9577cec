#include "platform/system/QualitySettings.h"

#include <array>

namespace meander {

namespace {
constexpr std::array<const char*, 6> kNames = {"Very Low", "Low",       "Medium",
                                               "High",     "Very High", "Ultra"};
}  // namespace

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
  const int last = count() - 1;
  level_ = index < 0 ? 0 : (index > last ? last : index);
}

int QualitySettings::count() {
  return static_cast<int>(kNames.size());
}

std::string QualitySettings::name(int index) {
  if (index < 0 || index >= count()) return {};
  return kNames[static_cast<std::size_t>(index)];
}

}  // namespace meander
