#include "content/audio/EngineLoop.h"

#include <cmath>
#include <vector>

#include "content/audio/Noise.h"
#include "content/audio/StateVariableFilter.h"
#include "content/audio/SynthMath.h"

namespace meander {

using namespace synth;

MixBuffer EngineLoop::Render() {
  const std::int64_t frames = Frames(kSeconds);
  MixBuffer mix(1, frames, /*loops=*/true);
  auto out = mix.samples();
  const std::size_t n = out.size();
  const double loop = static_cast<double>(frames);
  // Cycles per loop, so every partial returns to its start at the seam.
  auto cycles = [&](double hz) { return std::round(hz * kSeconds); };

  // The firing tone: harmonics (and half-orders, the uneven beat of the cylinders) falling off
  // with order, lifted around a throaty resonance near 380 Hz.
  Noise phases(42);
  for (int h = 1; h <= 48; ++h) {
    const double order = h * 0.5;
    const double hz = kFiringHz * order;
    const bool half = h % 2 == 1;
    const double resonance = 1.0 + 1.8 * std::exp(-std::pow((hz - 380.0) / 220.0, 2.0));
    const double gain = (half ? 0.35 : 1.0) * resonance / std::pow(order, 0.9);
    const double step = cycles(hz) / loop;
    double phase = phases.Unit();
    for (std::size_t i = 0; i < n; ++i) {
      out[i] += static_cast<float>(gain) * Sin01(phase);
      phase += step;
    }
  }
  // A slow unevenness in the revs: 3 and 8 wobbles a loop.
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / loop;
    out[i] *= 1.0f + 0.06f * Sin01(3.0 * t) + 0.04f * Sin01(8.0 * t + 0.3);
  }
  // Exhaust noise pulsing with the firing. The filter runs round the loop twice so its state at
  // the start is the one it has at the end.
  std::vector<float> hiss(n);
  Noise noise(7);
  for (float& s : hiss)
    s = noise.Next();
  StateVariableFilter filter(650.0, 0.3f);
  std::vector<float> rumble(n);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n; ++i)
      rumble[i] = filter.Process(hiss[i]).low;
  }
  const double firing = cycles(kFiringHz) / loop;
  for (std::size_t i = 0; i < n; ++i) {
    const float pulse = 0.5f + 0.5f * Sin01(firing * static_cast<double>(i));
    out[i] += 2.2f * pulse * pulse * rumble[i];
  }
  // A little saturation for grit.
  const float peak = mix.Peak();
  for (float& s : out) {
    const float x = 1.6f * s / peak;
    s = x / (1.0f + std::fabs(x));
  }
  return mix;
}

}  // namespace meander
