#include "content/audio/WhooshSound.h"

#include <cmath>

#include "content/audio/Noise.h"
#include "content/audio/OnePoleFilter.h"
#include "content/audio/StateVariableFilter.h"
#include "content/audio/SynthMath.h"

namespace meander {

using namespace synth;

MixBuffer WhooshSound::Render() {
  MixBuffer mix(1, Frames(kSeconds), /*loops=*/false);
  auto out = mix.samples();
  const std::size_t n = out.size();
  // The car is alongside at a third of the clip: loudest and brightest there, like a Doppler
  // pass, with a quick swell before and a longer fade after.
  const double peakAt = kSeconds / 3.0;
  Noise noise(4242);
  StateVariableFilter band;
  OnePoleFilter rumble(140.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double x = t < peakAt ? t / peakAt : 1.0 - (t - peakAt) / (kSeconds - peakAt);
    const double shape = x * x * (3.0 - 2.0 * x);  // smooth rise and fall
    if ((i & 15) == 0) band.Set(400.0 + 2600.0 * shape * shape, 0.55f);
    const float hiss = noise.Next();
    const float level = static_cast<float>(shape);
    out[i] = level * (band.Process(hiss).band + 1.6f * rumble.LowPass(hiss));
  }
  return mix;
}

}  // namespace meander
