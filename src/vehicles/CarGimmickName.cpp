/*
 * Translates between gimmick names and enum values through one table, so both directions agree.
 */
#include "vehicles/CarGimmickName.h"

#include <array>
#include <utility>

namespace meander {

namespace {
using G = TrafficCar::CarGimmick;
// Raise the count with each row added: a surplus row does not compile, and an unfilled slot would
// hold a null name for Parse to compare with.
constexpr std::array<std::pair<const char*, G>, 9> kNames = {{
    {"NORMAL", G::NORMAL},
    {"RANDOM_STEERING", G::RANDOM_STEERING},
    {"STOP_SUDDENLY", G::STOP_SUDDENLY},
    {"CHANGE_LANE_SUDDENLY", G::CHANGE_LANE_SUDDENLY},
    {"THROW_RUBBISH", G::THROW_RUBBISH},
    {"GO_BACK_SUDDENLY", G::GO_BACK_SUDDENLY},
    {"STOPPING", G::STOPPING},
    {"SPIN_DRIVE", G::SPIN_DRIVE},
    {"FLYING_WHEEL", G::FLYING_WHEEL},
}};
}  // namespace

std::optional<TrafficCar::CarGimmick> CarGimmickName::Parse(std::string_view name) {
  for (const auto& [text, gimmick] : kNames) {
    if (name == text) return gimmick;
  }
  return std::nullopt;
}

const char* CarGimmickName::Name(TrafficCar::CarGimmick gimmick) {
  for (const auto& [text, g] : kNames) {
    if (g == gimmick) return text;
  }
  // Reached only for a value without a row.
  return "";
}

}  // namespace meander
