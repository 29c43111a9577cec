/*
 * Renders the game's clips one after another through the same stepped maker that SoundRenderer
 * uses, saves them as WAV files and prints their levels and timings. A clip goes from maker to
 * PcmBuffer to disk, and its figures are printed after the write succeeds. The first failure ends
 * the run with exit code 1.
 */
#include "content/audio/SoundExport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "content/audio/GameSounds.h"
#include "content/audio/SoundStats.h"
#include "platform/audio/WavFile.h"

namespace meander {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int SoundExport::WriteAll(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // An existing directory is no error, so a second run overwrites into it. The extra test catches
  // a path that exists but is something else, where ec may be clear.
  if (ec || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "meander: cannot make the directory %s: %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "not a directory");
    return 1;
  }
  const auto begin = Clock::now();
  for (const std::string& name : GameSounds::Names()) {
    const auto start = Clock::now();
    // Made in steps as the game makes it, so these files are what the game plays.
    GameSounds::Maker maker(name);
    double longest = 0.0;
    for (bool more = true; more;) {
      const auto stepStart = Clock::now();
      more = maker.Step();
      // The longest single step is the longest time a frame would be held up when the steps run on
      // a main thread.
      longest = std::max(longest, MsSince(stepStart));
    }
    const PcmBuffer pcm = maker.Take();
    // Taken before the file is written, so it covers making the clip but not disk time; the total
    // at the end includes both.
    const double ms = MsSince(start);
    const std::string path = (std::filesystem::path(dir) / (name + ".wav")).string();
    std::string error;
    // Files written before a failure stay on disk.
    if (!WavFile::Write(path, pcm, error)) {
      std::fprintf(stderr, "meander: %s\n", error.c_str());
      return 1;
    }
    const SoundStats s = SoundStats::Of(pcm);
    std::printf(
        "%-12s %6.2f s %s  peak %6.1f dBFS  rms %6.1f dBFS  seam %.4f (max step %.4f)  "
        "made in %4.0f ms, %3d steps, longest %5.1f ms\n",
        name.c_str(), pcm.seconds(), pcm.channels == 2 ? "stereo" : "mono  ",
        SoundStats::Dbfs(s.peak), SoundStats::Dbfs(s.rms), s.seamStep, s.maxStep, ms, maker.steps(),
        longest);
  }
  const double total = MsSince(begin);
  std::printf("%zu clips written to %s in %.0f ms\n", GameSounds::Names().size(), dir.c_str(),
              total);
  return 0;
}

}  // namespace meander
