#pragma once
// Writes PCM as a RIFF/WAVE file (16-bit integer samples), so a person can listen to a clip.

#include <string>

#include "platform/audio/PcmBuffer.h"

namespace meander {

class WavFile {
 public:
  /// Writes `pcm` to `path`, replacing the file. False with the reason in `error`.
  static bool Write(const std::string& path, const PcmBuffer& pcm, std::string& error);
  /// Reads a file written by Write (16-bit PCM only); false with the reason in `error`.
  static bool Read(const std::string& path, PcmBuffer& pcm, std::string& error);
};

}  // namespace meander
