/*
 * Mixes a one-channel clip from two toots, each made of two pulse waves sounding together. Every
 * tone of every toot runs its own oscillator, filter and envelope and adds into the shared buffer,
 * so no state carries over between them.
 */
#include "content/audio/HornSound.h"

#include <algorithm>
#include <cstdint>

#include "content/audio/Envelope.h"
#include "content/audio/Oscillator.h"
#include "content/audio/StateVariableFilter.h"
#include "content/audio/SynthMath.h"

namespace meander {

using namespace synth;

MixBuffer HornSound::Render() {
  MixBuffer mix(1, Frames(kSeconds), /*loops=*/false);
  auto out = mix.samples();
  const auto n = static_cast<std::int64_t>(out.size());
  struct Toot {
    double at;
    double length;
  };
  // The second toot is let go at 0.15 + 0.22 = 0.37 s, which leaves 0.13 s of the clip for its
  // release.
  const Toot toots[] = {{0.0, 0.09}, {0.15, 0.22}};
  const double tones[] = {415.0, 523.0};  // roughly G#4 and C5
  const Envelope::Shape shape{0.006, 0.08, 0.85f, 0.025};
  for (const Toot& toot : toots) {
    const std::int64_t start = Frames(toot.at);
    for (double hz : tones) {
      Oscillator wave(Wave::Pulse);
      wave.SetPulseWidth(0.3f);
      // The horn's small trumpet: a resonant band that gives the buzz its honk.
      StateVariableFilter body(1400.0, 0.6f);
      Envelope env(shape, Frames(toot.length));
      // Release frames follow the held ones; the cap at n keeps a longer toot from writing past
      // the buffer.
      const std::int64_t end =
          std::min(n, start + Frames(toot.length) + Envelope::TailFrames(shape));
      for (std::int64_t i = start; i < end; ++i) {
        const StateVariableFilter::Out f = body.Process(wave.Next(hz));
        out[static_cast<std::size_t>(i)] += 0.5f * env.Next() * (f.band + 0.3f * f.low);
      }
    }
  }
  return mix;
}

}  // namespace meander
