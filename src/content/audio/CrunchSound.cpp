#include "content/audio/CrunchSound.h"

#include "content/audio/Impacts.h"
#include "content/audio/SynthMath.h"

namespace meander {

using namespace synth;

MixBuffer CrunchSound::Render() {
  MixBuffer mix(1, Frames(kSeconds), /*loops=*/false);
  auto out = mix.samples();
  const auto rise = static_cast<float>(Frames(0.001));

  // Knock: a short sine dropping from 160 Hz to 90 Hz, higher than the crash's thud so it reads
  // as somebody else's car.
  AddFallingTone(out, 160.0, 90.0, 0.03, 0.05, 0.8f, rise);
  // Crumple: a run of close, band-passed crackles around 1-3 kHz, bunched at the start.
  AddGrains(out, {.placeSeed = 31,
                  .count = 18,
                  .firstSeed = 900,
                  .at = 0.0,
                  .atSpread = 0.28,
                  .hz = 1000.0,
                  .hzSpread = 2200.0,
                  .resonance = 0.6f,
                  .decay = 0.008,
                  .decaySpread = 0.012,
                  .gain = 0.9f,
                  .fade = 2.5});
  // Rattle: a quick ring of a thin panel.
  AddRinging(out, {730.0, 1190.0, 1870.0}, 0.07, 0.08f, 0, rise);
  return mix;
}

}  // namespace meander
