#include "state/MyUtils.h"

#include <cmath>
#include <limits>

#include "platform/time/Time.h"

namespace meander {

MyUtils* MyUtils::GetInstance() {
  if (!instance) instance = new MyUtils();  // lives for the whole run
  return instance;
}

namespace {
// Real seconds are a sum of frame lengths; without a little slack 60 frames of 1/60 s could fall
// a rounding error short of one second and cost a frame. The wait itself comes as a float, so
// 0.3 arrives as 0.30000001: the slack also covers that rounding, or 18 frames of 1/60 s would
// not reach it.
constexpr double kSlack = 1e-9;
double Slack(float time) {
  return kSlack + std::abs(static_cast<double>(time)) * std::numeric_limits<float>::epsilon();
}
}  // namespace

Routine MyUtils::WaitForRealSeconds(float time) {
  const double start = Time::realtimeSinceStartup();
  const double slack = Slack(time);
  while (Time::realtimeSinceStartup() + slack < start + static_cast<double>(time)) {
    co_await NextFrame{};
  }
}

}  // namespace meander
