#include "FrameStats.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace meander {

namespace {
// Two hours of frames at 60 per second; later frames are not recorded (no reallocation mid-run).
constexpr std::size_t kMaxFrames = 60u * 60u * 120u;

const auto kProgramStart = std::chrono::steady_clock::now();

double SinceProgramStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
}
}  // namespace

FrameStats::FrameStats() {
  frames_.reserve(kMaxFrames);
  scales_.reserve(kMaxFrames);
}

void FrameStats::AddFrame(long frame, double seconds, float scale) {
  if (frame <= kSkippedFrames || frames_.size() >= kMaxFrames) return;
  frames_.push_back(static_cast<float>(seconds));
  scales_.push_back(scale);
}

double FrameStats::SecondsSinceProcessStart() {
  // Field 22 of /proc/self/stat: the start time in clock ticks after boot.
  std::ifstream stat("/proc/self/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = content.rfind(')');
  timespec now{};
  const long ticks = sysconf(_SC_CLK_TCK);
  if (close != std::string::npos && ticks > 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    std::istringstream rest(content.substr(close + 2));
    std::string field;
    // After the name come the state (field 3) and on to the start time (field 22).
    for (int i = 3; i <= 22 && rest >> field; ++i) {
      if (i != 22) continue;
      const double started = std::stod(field) / static_cast<double>(ticks);
      const double uptime =
          static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
      if (uptime >= started) return uptime - started;
    }
  }
  return SinceProgramStart();
}

double FrameStats::PeakResidentMegabytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

namespace {
double Quantile(std::vector<float> sorted, double p) {
  std::sort(sorted.begin(), sorted.end());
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
