#include "content/audio/Mastering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "content/audio/SynthMath.h"

namespace meander::synth {

namespace {

// A music track's float mix is twice the size of its samples: the samples grow a block at a
// time while the mix hands back what was read, so making a track never holds both whole.
constexpr std::size_t kBlock = 1 << 16;

}  // namespace

PcmBuffer Mastering::ToPcm(MixBuffer mix, float rms, float ceiling) {
  Maker maker(std::move(mix), rms, ceiling);
  while (!maker.Step(std::numeric_limits<std::size_t>::max())) {
  }
  return maker.Take();
}

Mastering::Maker::Maker(MixBuffer mix, float rms, float ceiling)
    : mix_(std::move(mix)), rms_(rms), ceiling_(ceiling) {
  // The fade is a few hundred frames: not worth a step of its own.
  if (!mix_.loops()) {
    auto samples = mix_.samples();
    const int channels = mix_.channels();
    const std::int64_t fade = std::min<std::int64_t>(mix_.frames(), Frames(0.015));
    const std::int64_t from = mix_.frames() - fade;
    for (std::int64_t i = 0; i < fade; ++i) {
      const float g = 1.0f - static_cast<float>(i + 1) / static_cast<float>(fade);
      for (int c = 0; c < channels; ++c)
        samples[static_cast<std::size_t>((from + i) * channels + c)] *= g;
    }
  }
  pcm_.sampleRate = kSampleRate;
  pcm_.channels = mix_.channels();
}

bool Mastering::Maker::Step(std::size_t samples) {
  const std::span<const float> in = mix_.samples();
  const std::size_t budget = std::max(samples, kBlock);
  std::size_t spent = 0;
  while (phase_ != Phase::Done && spent < budget) {
    if (phase_ == Phase::Measure) {
      // The peak and the sum of squares in one pass, in the order a single pass takes them.
      const std::size_t end =
          in.size() - at_ <= budget - spent ? in.size() : at_ + (budget - spent);
      for (std::size_t i = at_; i < end; ++i) {
        const float v = in[i];
        loudest_ = std::max(loudest_, std::fabs(v));
        sum_ += static_cast<double>(v) * v;
      }
      spent += end - at_;
      at_ = end;
      if (at_ < in.size()) break;
      const double level = in.empty() ? 0.0 : std::sqrt(sum_ / static_cast<double>(in.size()));
      double gain = 0.0;
      if (loudest_ > 0.0f) {
        gain = std::min(rms_ / level,
                        std::clamp(ceiling_, 0.0f, 0.99f) / static_cast<double>(loudest_));
      }
      scale_ = static_cast<float>(gain * 32767.0);
      pcm_.samples.reserve(in.size());
      phase_ = in.empty() ? Phase::Done : Phase::Round;
      at_ = 0;
    } else {
      const std::size_t end = std::min(in.size(), at_ + kBlock);
      pcm_.samples.resize(end);
      for (std::size_t i = at_; i < end; ++i) {
        pcm_.samples[i] =
            static_cast<std::int16_t>(std::clamp(std::lround(in[i] * scale_), -32767L, 32767L));
      }
      mix_.ReleaseFront(end);
      spent += end - at_;
      at_ = end;
      if (at_ == in.size()) phase_ = Phase::Done;
    }
  }
  return done();
}

}  // namespace meander::synth
