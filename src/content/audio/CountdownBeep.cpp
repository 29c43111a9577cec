#include "content/audio/CountdownBeep.h"

#include <algorithm>

#include "content/audio/SynthMath.h"

namespace meander {

using namespace synth;

namespace {

// A square-ish tone (the fundamental with its odd partials, softened) that starts at once with an
// accent, holds, then dies quickly: it reads as an electronic beep, not a bell, and its front
// cuts through the music.
MixBuffer Beep(double seconds, double hz, double hold) {
  MixBuffer mix(1, Frames(seconds), /*loops=*/false);
  auto out = mix.samples();
  const auto rise = static_cast<float>(Frames(0.003));
  const auto fall = static_cast<float>(Frames(0.01));
  const auto holdEnd = static_cast<std::size_t>(Frames(hold));
  const float die = DecayPerSample(0.03);
  const float partials[] = {1.0f, 0.0f, 0.28f, 0.0f, 0.12f};
  double phase = 0.0;
  float level = 1.0f;
  constexpr float kAccent = 0.8f;
  float accentLevel = 1.0f;
  const float accentDie = DecayPerSample(0.025);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float attack = std::min(1.0f, static_cast<float>(i) / rise);
    float v = 0.0f;
    for (std::size_t k = 0; k < std::size(partials); ++k) {
      if (partials[k] != 0.0f) v += partials[k] * Sin01(phase * static_cast<double>(k + 1));
    }
    const float accent = 1.0f + kAccent * accentLevel;
    accentLevel *= accentDie;
    // The clip ends in silence, whatever is left of the decay.
    const float fade = std::min(1.0f, static_cast<float>(out.size() - i) / fall);
    out[i] = level * attack * accent * fade * v;
    if (i >= holdEnd) level *= die;
    phase += hz / kSampleRate;
    Wrap(phase);
  }
  return mix;
}

}  // namespace

MixBuffer CountdownBeep::Render() {
  return Beep(kSeconds, MidiToHz(81), 0.09);  // A5
}

MixBuffer CountdownGoBeep::Render() {
  return Beep(kSeconds, MidiToHz(93), 0.32);  // A6, an octave up
}

}  // namespace meander
