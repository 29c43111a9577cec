/*
 * Converts 16-bit PCM to and from WAVE files, assembling numbers byte by byte so the machine's
 * byte order does not matter. Write builds the header and the samples in memory before it opens
 * the file. Read loads the whole file and walks its chunks up to the first sample data that
 * follows a format chunk. When Read fails, the buffer's rate and channel count may already have
 * changed.
 */
#include "platform/audio/WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace meander {

namespace {

// Low byte first: 0x1234 is stored as 34 12.
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

bool WavFile::Write(const std::string& path, const PcmBuffer& pcm, std::string& error) {
  if (pcm.channels < 1 || pcm.sampleRate < 1) {
    error = "not a sound: " + std::to_string(pcm.channels) + " channels at " +
            std::to_string(pcm.sampleRate) + " Hz";
    return false;
  }
  const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
  const auto channels = static_cast<std::uint16_t>(pcm.channels);
  const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
  std::string header;
  header.append("RIFF");
  // The size leaves out the first 8 bytes of the 44-byte header. For 100 samples there are 200
  // data bytes, this field is 236 and the file has 244 bytes.
  Put32(header, 36 + dataBytes);
  header.append("WAVEfmt ");
  Put32(header, 16);
  Put16(header, 1);  // integer PCM
  Put16(header, channels);
  Put32(header, rate);
  // Bytes per second: 44100 Hz in stereo gives 176400.
  Put32(header, rate * channels * 2);
  Put16(header, static_cast<std::uint16_t>(channels * 2));
  Put16(header, 16);
  header.append("data");
  Put32(header, dataBytes);

  std::string body;
  body.reserve(dataBytes);
  for (std::int16_t s : pcm.samples)
    Put16(body, static_cast<std::uint16_t>(s));

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  out.write(body.data(), static_cast<std::streamsize>(body.size()));
  out.close();
  // Checked after closing, so a failed open, write or final flush all end up here.
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool WavFile::Read(const std::string& path, PcmBuffer& pcm, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened has its fail bit set without end of file. An empty file passes
  // and is refused by the size check below.
  if (!in.good() && !in.eof()) {
    error = "cannot read " + path;
    return false;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 44 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    error = path + " is not a WAVE file";
    return false;
  }
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::uint32_t size = Get32(p + at + 4);
    const unsigned char* chunk = p + at + 8;
    // A chunk that claims more bytes than remain ends the walk, so a cut-off file is reported as
    // having no sound data.
    if (at + 8 + size > bytes.size()) break;
    if (std::memcmp(p + at, "fmt ", 4) == 0 && size >= 16) {
      if (Get16(chunk) != 1 || Get16(chunk + 14) != 16) {
        error = path + " is not 16-bit PCM";
        return false;
      }
      pcm.channels = Get16(chunk + 2);
      pcm.sampleRate = static_cast<int>(Get32(chunk + 4));
      haveFormat = true;
    } else if (std::memcmp(p + at, "data", 4) == 0 && haveFormat) {
      // An odd last byte is left out.
      pcm.samples.resize(size / 2);
      for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<std::int16_t>(Get16(chunk + 2 * i));
      return true;
    }
    // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  error = path + " has no sound data";
  return false;
}

}  // namespace meander
