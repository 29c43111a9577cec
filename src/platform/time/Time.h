#pragma once
// The engine's clock: frame time (scaled), fixed step time, game time, real seconds and the
// global time scale. Process-wide: the time scale survives scene loads. The frame loop (World)
// advances it; everything else only reads it.

#include <atomic>
#include <cstdint>

namespace meander {

class Time {
 public:
  /// Length of one physics step in seconds; constant, not changed by the time scale.
  static constexpr float kFixedDeltaTime = 0.02f;
  /// Longest frame time the loop accepts in one frame, in scaled seconds.
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;

  /// Scaled seconds since the previous frame (0 at time scale 0, at most kMaxFrameTime).
  static float deltaTime() { return deltaTime_; }
  static float fixedDeltaTime() { return kFixedDeltaTime; }
  /// Unscaled seconds since the previous frame.
  static float unscaledDeltaTime() { return static_cast<float>(unscaledDelta_); }
  /// Scaled seconds since the world started.
  static double time() { return time_; }
  /// Real seconds since the world started, unscaled; read once per frame. Safe from any thread
  /// (the log stamps lines from SDK worker threads with it).
  static double realtimeSinceStartup() { return real_.load(std::memory_order_relaxed); }
  /// Frames begun since the world started (the first frame is 1). Safe from any thread.
  static std::int64_t frameCount() { return frame_.load(std::memory_order_relaxed); }

  static float timeScale() { return timeScale_; }
  /// Sets the global time scale (negative values count as 0); traced when it changes.
  static void SetTimeScale(float scale);

  // Engine side.
  /// Back to the start: frame 0, no time passed, time scale 1.
  static void Reset();
  /// Starts a frame that follows `realDelta` real seconds after the previous one; returns the
  /// frame time.
  static float BeginFrame(double realDelta);

 private:
  static inline float deltaTime_ = 0.0f;
  static inline double unscaledDelta_ = 0.0;
  static inline double time_ = 0.0;
  static inline std::atomic<double> real_ = 0.0;
  static inline std::atomic<std::int64_t> frame_ = 0;
  static inline float timeScale_ = 1.0f;
};

}  // namespace meander
