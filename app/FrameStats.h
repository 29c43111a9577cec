#pragma once
// Figures of a window run for --stats: how long each frame's work took (input, the game's
// frame, drawing and showing it; not the wait for the display), how long the process took to
// show its first frame, and its peak memory.

#include <string>
#include <vector>

namespace meander {

class FrameStats {
 public:
  /// Frames at the start that are left out of the figures (the game is still settling).
  static constexpr long kSkippedFrames = 30;

  FrameStats();

  /// Records the work time of frame `frame` (counted from 1), in seconds, and the 3D resolution
  /// scale it was drawn at.
  void AddFrame(long frame, double seconds, float scale = 1.0f);
  /// Records when the first frame was shown, in seconds since the process started.
  void SetFirstFrame(double secondsSinceStart) { firstFrame_ = secondsSinceStart; }

  /// Seconds since this process started (from the system's record of it, to about 10 ms; else
  /// since the program's first line ran).
  static double SecondsSinceProcessStart();
  /// Peak resident memory of the process in megabytes.
  static double PeakResidentMegabytes();

  /// One line: frames, median and 99th percentile frame time in ms, the resolution scale (median
  /// and lowest), first frame in s, peak MB.
  std::string Summary() const;
  double Percentile(double p) const;
  /// The `p` quantile of the recorded frames' resolution scales (1 when none were recorded).
  double ScalePercentile(double p) const;

 private:
  std::vector<float> frames_;
  std::vector<float> scales_;
  double firstFrame_ = -1.0;
};

}  // namespace meander
