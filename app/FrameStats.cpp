/*
 * Gathers each frame's work time and resolution scale in two parallel lists and reduces them to
 * one line of text. Recording only appends; the sorting happens in the percentile queries, so
 * those belong after the run.
 */
#include "FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/system/Host.h"

namespace meander {

namespace {
// Two hours of frames at 60 per second; later frames are not recorded (no reallocation mid-run).
constexpr std::size_t kMaxFrames = 60u * 60u * 120u;
}  // namespace

FrameStats::FrameStats() {
  frames_.reserve(kMaxFrames);
  scales_.reserve(kMaxFrames);
}

void FrameStats::AddFrame(long frame, double seconds, float scale) {
  // Frame 31 is the first one recorded. Both lists grow together, so one size test covers both.
  if (frame <= kSkippedFrames || frames_.size() >= kMaxFrames) return;
  frames_.push_back(static_cast<float>(seconds));
  scales_.push_back(scale);
}

double FrameStats::SecondsSinceProcessStart() {
  return Host::SecondsSinceProcessStart();
}

double FrameStats::PeakResidentMegabytes() {
  return Host::PeakResidentMegabytes();
}

namespace {
// Takes a copy, so the recorded order survives the sort. The list must not be empty, or size() - 1
// would wrap.
double Quantile(std::vector<float> sorted, double p) {
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank, without interpolation: with 100 values, p = 0.99 gives 98.01, hence index 98.
  const double rank = std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
  return sorted[static_cast<std::size_t>(std::lround(rank))];
}
}  // namespace

double FrameStats::Percentile(double p) const {
  return frames_.empty() ? 0.0 : Quantile(frames_, p);
}

double FrameStats::ScalePercentile(double p) const {
  return scales_.empty() ? 1.0 : Quantile(scales_, p);
}

std::string FrameStats::Summary() const {
  char line[256];
  std::snprintf(line, sizeof line,
                "stats: %zu frames, frame time median %.2f ms, p99 %.2f ms, max %.2f ms; 3D scale "
                "median %.2f, lowest %.2f; first frame after %.3f s; peak RSS %.1f MB",
                frames_.size(), Percentile(0.5) * 1000.0, Percentile(0.99) * 1000.0,
                Percentile(1.0) * 1000.0, ScalePercentile(0.5), ScalePercentile(0.0), firstFrame_,
                PeakResidentMegabytes());
  return line;
}

}  // namespace meander
