#pragma once
// The course data's names of the meander car's gimmicks ("THROW_RUBBISH", ...), matched exactly
// and case-sensitively against TrafficCar::CarGimmick.

#include <optional>
#include <string_view>

#include "vehicles/TrafficCar.h"

namespace meander {

class CarGimmickName {
 public:
  /// The gimmick named exactly `name`, or nothing (any other spelling, "OPPOSITE_DIRECTION" and
  /// "TURN_HEADLIGHT" included: those order an oncoming car and are not car gimmicks).
  static std::optional<TrafficCar::CarGimmick> Parse(std::string_view name);
  /// The course data's name of `gimmick`.
  static const char* Name(TrafficCar::CarGimmick gimmick);
};

}  // namespace meander
