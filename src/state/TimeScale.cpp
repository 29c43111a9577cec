/*
 * Applies the named speeds by setting the engine's global time scale.
 */
#include "state/TimeScale.h"

#include "platform/time/Time.h"

namespace meander {

void TimeScale::Play() {
  Time::SetTimeScale(kPlaying);
}

void TimeScale::Normal() {
  Time::SetTimeScale(kNormal);
}

void TimeScale::Freeze() {
  Time::SetTimeScale(kFrozen);
}

}  // namespace meander
