#include "state/MyUtils.h"

#include "platform/time/Time.h"

namespace meander {

MyUtils* MyUtils::GetInstance() {
  if (!instance) instance = new MyUtils();  // lives for the whole run
  return instance;
}

namespace {
// Real seconds are a sum of frame lengths; without a little slack 60 frames of 1/60 s could fall
// a rounding error short of one second and cost a frame.
constexpr double kSlack = 1e-9;
}  // namespace

Routine MyUtils::WaitForRealSeconds(float time) {
  const double start = Time::realtimeSinceStartup();
  while (Time::realtimeSinceStartup() + kSlack < start + static_cast<double>(time)) {
    co_await NextFrame{};
  }
}

}  // namespace meander
