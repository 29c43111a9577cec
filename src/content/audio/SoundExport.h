#pragma once
// Writes every game clip as a WAV file so a person can listen to it, and prints one line of
// figures per clip (length, peak, RMS, seam, time to make).

#include <string>

namespace meander {

class SoundExport {
 public:
  /// Writes "<dir>/<clip name>.wav" for every clip; returns the process exit code (0, or 1
  /// with one error line when a file cannot be written).
  static int WriteAll(const std::string& dir);
};

}  // namespace meander
