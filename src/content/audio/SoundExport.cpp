#include "content/audio/SoundExport.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "content/audio/GameSounds.h"
#include "content/audio/SoundStats.h"
#include "platform/audio/WavFile.h"

namespace meander {

int SoundExport::WriteAll(const std::string& dir) {
  using Clock = std::chrono::steady_clock;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "meander: cannot make the directory %s: %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "not a directory");
    return 1;
  }
  const auto begin = Clock::now();
  for (const std::string& name : GameSounds::Names()) {
    const auto start = Clock::now();
    const PcmBuffer pcm = GameSounds::Render(name);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const std::string path = (std::filesystem::path(dir) / (name + ".wav")).string();
    std::string error;
    if (!WavFile::Write(path, pcm, error)) {
      std::fprintf(stderr, "meander: %s\n", error.c_str());
      return 1;
    }
    const SoundStats s = SoundStats::Of(pcm);
    std::printf(
        "%-12s %6.2f s %s  peak %6.1f dBFS  rms %6.1f dBFS  seam %.4f (max step %.4f)  "
        "made in %4.0f ms\n",
        name.c_str(), pcm.seconds(), pcm.channels == 2 ? "stereo" : "mono  ",
        SoundStats::Dbfs(s.peak), SoundStats::Dbfs(s.rms), s.seamStep, s.maxStep, ms);
  }
  const double total = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  std::printf("%zu clips written to %s in %.0f ms\n", GameSounds::Names().size(), dir.c_str(),
              total);
  return 0;
}

}  // namespace meander
