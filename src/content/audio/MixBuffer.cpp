/*
 * Sums sounds into one interleaved block of floats whose length is fixed at construction. The
 * block is either zeroed at once or reserved empty and filled by repeated Grow calls, which must
 * finish first, since Add writes through a pointer without looking at the vector's size. Once
 * mixed, it can be measured, added to another mix, or read front to back while ReleaseFront hands
 * back pages already read.
 */
#include "content/audio/MixBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace meander::synth {

MixBuffer::MixBuffer(int channels, std::int64_t frames, bool loops)
    : channels_(channels == 2 ? 2 : 1),
      frames_(std::max<std::int64_t>(frames, 1)),
      loops_(loops),
      samples_(static_cast<std::size_t>(frames_ * channels_), 0.0f) {}

MixBuffer::MixBuffer(int channels, std::int64_t frames, bool loops, UnfilledTag)
    : channels_(channels == 2 ? 2 : 1), frames_(std::max<std::int64_t>(frames, 1)), loops_(loops) {
  // Reserved, not written: the pages are the system's until Grow first touches them.
  samples_.reserve(static_cast<std::size_t>(frames_ * channels_));
}

MixBuffer MixBuffer::Unfilled(int channels, std::int64_t frames, bool loops) {
  return MixBuffer(channels, frames, loops, UnfilledTag{});
}

bool MixBuffer::Grow(std::size_t count) {
  const auto whole = static_cast<std::size_t>(frames_ * channels_);
  const std::size_t size = samples_.size();
  // Comparing what is left with `count` avoids the overflow that size + count could have. With 100
  // samples wanted and 80 laid out, a call for 50 adds just 20.
  samples_.resize(whole - size <= count ? whole : size + count, 0.0f);
  return samples_.size() == whole;
}

void MixBuffer::Add(std::span<const float> sound, std::int64_t start, float left, float right) {
  const auto count = static_cast<std::int64_t>(sound.size());
  std::int64_t done = 0;
  std::int64_t at = start;
  if (at < 0) {
    if (!loops_) {
      // A one-shot sound starting at frame -3 loses its first three samples and begins at frame 0.
      done = -at;
      at = 0;
    } else {
      // The remainder keeps its sign: with 100 frames, -130 gives -30, and adding 100 makes it 70.
      at = ((at % frames_) + frames_) % frames_;
    }
  }
  while (done < count) {
    if (at >= frames_) {
      if (!loops_) return;
      at %= frames_;
    }
    // A run stops at the buffer's end, so the inner loops need no wrap test; a sound longer than
    // the loop goes round several times.
    const std::int64_t run = std::min(count - done, frames_ - at);
    const float* __restrict in = sound.data() + done;
    float* __restrict out = samples_.data() + at * channels_;
    if (channels_ == 2) {
      for (std::int64_t i = 0; i < run; ++i) {
        out[2 * i] += in[i] * left;
        out[2 * i + 1] += in[i] * right;
      }
    } else {
      const float g = 0.5f * (left + right);
      for (std::int64_t i = 0; i < run; ++i)
        out[i] += in[i] * g;
    }
    done += run;
    at += run;
  }
}

void MixBuffer::Mix(const MixBuffer& other, float gain) {
  const std::size_t n = std::min(samples_.size(), other.samples_.size());
  for (std::size_t i = 0; i < n; ++i)
    samples_[i] += other.samples_[i] * gain;
}

float MixBuffer::Peak() const {
  float peak = 0.0f;
  for (float s : samples_)
    peak = std::max(peak, std::fabs(s));
  return peak;
}

void MixBuffer::ReleaseFront(std::size_t count) {
#ifdef __linux__
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(samples_.data());
  const auto to = from + std::min(count, samples_.size()) * sizeof(float);
  // The start rounds up and the end down, so a page shared with other memory is left alone: with
  // 4096-byte pages, 5000 to 13000 releases 8192 to 12288.
  const std::uintptr_t first = (from + page - 1) / page * page;
  const std::uintptr_t last = to / page * page;
  // Private anonymous memory (heap or mapped) reads back as zeros, which is what we promise.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
  (void)count;
#endif
}

}  // namespace meander::synth
