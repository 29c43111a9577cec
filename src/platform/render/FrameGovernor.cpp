#include "platform/render/FrameGovernor.h"

#include <algorithm>
#include <cmath>

namespace meander {

namespace {

// A frame whose work takes more than this share of the period leaves too little for the odd
// heavier frame (an explosion, the driver's own hiccups): it counts as long.
constexpr double kLongShare = 0.85;
// Most of the frames of a fifth of a second being long steps the scale down: one spike does not.
constexpr double kDownSeconds = 0.2;
constexpr double kDownShare = 2.0 / 3.0;
// A step up is taken only when the frames at the current scale would still fit in this share of
// the period at the next step. Their work is taken to grow with the scale to the power 1.5: the
// pixels grow with its square, but part of the work (the screen elements, the game, the copy to
// the window) does not grow at all. The gap to kLongShare is the hysteresis: a step up does not
// land where the next step down starts.
constexpr double kRoomShare = 0.75;
constexpr double kGrowthPower = 1.5;
// The frames at the current scale looked at for a step up, and how many of them may lack room.
constexpr double kUpSeconds = 2.0;
constexpr double kUpTolerance = 0.05;
// A step down this soon after a step up means the step up was wrong: the next try waits at least
// kBouncedUpWait, four times as long as the last wait, up to kLongestUpWait.
constexpr double kBounceSeconds = 5.0;
constexpr double kBouncedUpWait = 10.0;
constexpr double kLongestUpWait = 120.0;

// A step down must make the frames at least this much shorter, else it is taken back: where the
// frame is bound by something other than the 3D scene's pixels (the game's own work, or a
// software renderer on which the pass that scales the picture up costs what it saves) a softer
// picture buys nothing. The scale then stays up for kNoPayWait, four times longer at each
// further try, up to kLongestUpWait.
constexpr double kLeastGain = 0.05;
constexpr double kNoPayWait = 10.0;

// A host-paced frame's interval past this share of the period means its picture missed the
// next refresh (the intervals come in whole periods, give or take the timer's jitter).
constexpr double kMissedShare = 1.5;
// A longer interval was a hidden page or a load, not drawing; it counts as this many periods so
// that one such gap does not outweigh the frames around it in the means.
constexpr double kLongestMissedPeriods = 4.0;

constexpr int kStepCount = static_cast<int>(FrameGovernor::kSteps.size());

}  // namespace

FrameGovernor::FrameGovernor(double periodSeconds) : period_(1.0 / 60.0) {
  SetPeriod(periodSeconds);
  upWait_ = static_cast<int>(std::lround(kUpSeconds / period_));
  noDownWait_ = static_cast<int>(std::lround(kNoPayWait / period_));
}

void FrameGovernor::SetPeriod(double seconds) {
  // Displays run from about 24 to a few hundred Hz; anything else is a driver's nonsense.
  period_ = (seconds >= 1.0 / 500.0 && seconds <= 1.0 / 20.0) ? seconds : 1.0 / 60.0;
}

int FrameGovernor::NearestStep(float scale) {
  int best = 0;
  for (int i = 1; i < kStepCount; ++i) {
    if (std::fabs(kSteps[i] - scale) < std::fabs(kSteps[best] - scale)) best = i;
  }
  return best;
}

float FrameGovernor::NearestInRange(float scale) const {
  return kSteps[static_cast<std::size_t>(std::clamp(NearestStep(scale), top_, bottom_))];
}

void FrameGovernor::SetRange(float top, float bottom) {
  int t = NearestStep(top), b = NearestStep(bottom);
  if (b < t) b = t;  // steps run largest first
  if (t == top_ && b == bottom_) return;
  top_ = t;
  bottom_ = b;
  step_ = t;
  changes_ = 0;
  sinceChange_ = 0;
  lastUpFrame_ = -1;
  upWait_ = static_cast<int>(std::lround(kUpSeconds / period_));
  downFrom_ = 0.0;
  noDownUntil_ = 0;
  noDownWait_ = static_cast<int>(std::lround(kNoPayWait / period_));
}

float FrameGovernor::Recent(int i) const {
  return work_[static_cast<std::size_t>((next_ - i + kHistory) % kHistory)];
}

template <typename Pred>
int FrameGovernor::CountRecent(int n, Pred over) const {
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    if (over(Recent(i))) ++count;
  }
  return count;
}

void FrameGovernor::Change(int step, bool tried) {
  if (step > step_ && lastUpFrame_ >= 0 &&
      static_cast<double>(frame_ - lastUpFrame_) * period_ < kBounceSeconds) {
    const int bounced =
        std::max(upWait_ * 4, static_cast<int>(std::lround(kBouncedUpWait / period_)));
    upWait_ = std::min(bounced, static_cast<int>(std::lround(kLongestUpWait / period_)));
  }
  if (step < step_ && tried) lastUpFrame_ = frame_;
  step_ = step;
  sinceChange_ = 0;
  ++changes_;
}

double FrameGovernor::MeanRecent(int n) const {
  double sum = 0.0;
  for (int i = 1; i <= n; ++i)
    sum += static_cast<double>(Recent(i));
  return sum / static_cast<double>(std::max(n, 1));
}

void FrameGovernor::AddFrame(double workSeconds) {
  ++frame_;
  work_[static_cast<std::size_t>(next_)] = static_cast<float>(std::max(workSeconds, 0.0));
  next_ = (next_ + 1) % kHistory;
  ++sinceChange_;

  const int downFrames = std::max(1, static_cast<int>(std::lround(kDownSeconds / period_)));
  if (downFrom_ > 0.0 && sinceChange_ >= downFrames) {
    const double before = downFrom_;
    downFrom_ = 0.0;
    if (MeanRecent(downFrames) > (1.0 - kLeastGain) * before) {
      // Did not pay: back up, and no step down for a while.
      noDownUntil_ = frame_ + noDownWait_;
      noDownWait_ =
          std::min(noDownWait_ * 4, static_cast<int>(std::lround(kLongestUpWait / period_)));
      Change(step_ - 1, false);
      return;
    }
  }
  if (step_ < bottom_ && sinceChange_ >= downFrames && frame_ >= noDownUntil_) {
    const double longFrame = kLongShare * period_;
    const int longs = CountRecent(downFrames, [&](float w) { return w > longFrame; });
    if (static_cast<double>(longs) >= kDownShare * static_cast<double>(downFrames)) {
      downFrom_ = MeanRecent(downFrames);
      Change(step_ + 1);
      return;
    }
  }
  const int upFrames = std::clamp(static_cast<int>(std::lround(kUpSeconds / period_)), 1, kHistory);
  if (step_ > top_ && sinceChange_ >= std::max(upFrames, upWait_)) {
    const double growth = std::pow(kSteps[step_ - 1] / kSteps[step_], kGrowthPower);
    const double room = kRoomShare * period_;
    const int tight = CountRecent(upFrames, [&](float w) { return w * growth > room; });
    if (static_cast<double>(tight) <= kUpTolerance * static_cast<double>(upFrames)) {
      Change(step_ - 1);
    }
  }
}

double PacedFrames::Work(double intervalSeconds, double workSeconds, double periodSeconds) {
  const double work = std::isfinite(workSeconds) ? std::max(workSeconds, 0.0) : 0.0;
  if (!std::isfinite(intervalSeconds) || intervalSeconds <= 0.0 || periodSeconds <= 0.0) {
    return work;
  }
  intervals_[static_cast<std::size_t>(next_)] =
      static_cast<float>(std::min(intervalSeconds, kLongestMissedPeriods * periodSeconds));
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
  double sum = 0.0;
  bool missed = false;
  for (int i = 0; i < count_; ++i) {
    const double interval = static_cast<double>(intervals_[static_cast<std::size_t>(i)]);
    sum += interval;
    missed = missed || interval > kMissedShare * periodSeconds;
  }
  return missed ? std::max(work, sum / count_) : work;
}

}  // namespace meander
