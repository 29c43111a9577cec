#pragma once
// The outcome of the analytics SDK's check of what it depends on.

#include <cstdint>

namespace meander {

enum class DependencyStatus : std::uint8_t {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

/// "Available", "UnavailableDisabled", ...
const char* DependencyStatusName(DependencyStatus status);

}  // namespace meander
