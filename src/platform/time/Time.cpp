/*
 * Advances the shared clock: BeginFrame derives the frame's real and scaled times from one real
 * delta, and a scale set by SetTimeScale counts from the next BeginFrame.
 */
#include "platform/time/Time.h"

#include <algorithm>

#include "platform/system/Trace.h"

namespace meander {

void Time::SetTimeScale(float scale) {
  scale = std::max(scale, 0.0f);
  if (scale == timeScale_) return;
  timeScale_ = scale;
  if (Trace::IsOpen()) Trace::Emit("time_scale", {{"value", scale}});
}

void Time::Reset() {
  deltaTime_ = 0.0f;
  unscaledDelta_ = 0.0;
  time_ = 0.0;
  real_.store(0.0, std::memory_order_relaxed);
  frame_.store(0, std::memory_order_relaxed);
  timeScale_ = 1.0f;
}

float Time::BeginFrame(double realDelta) {
  realDelta = std::max(realDelta, 0.0);
  frame_.fetch_add(1, std::memory_order_relaxed);
  real_.store(real_.load(std::memory_order_relaxed) + realDelta, std::memory_order_relaxed);
  unscaledDelta_ = realDelta;
  float dt = static_cast<float>(realDelta) * timeScale_;
  // The cap comes after scaling and touches game time only: a 0.5 s frame at scale 1 adds 1/3 s to
  // time_ but the full 0.5 s to real_.
  deltaTime_ = std::min(dt, kMaxFrameTime);
  time_ += deltaTime_;
  return deltaTime_;
}

}  // namespace meander
