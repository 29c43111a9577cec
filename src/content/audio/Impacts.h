#pragma once
// The pieces a knock is made of, shared by the crash and the crunch: a body's falling thud, the
// ring of metal or panels, and a scatter of short crackles. Each adds into `out`, a mono clip at
// the synthesiser's rate.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace meander::synth {

/// A sine falling from `fromHz` to `toHz` (1/e of the way over `fallTime` seconds) while its
/// level dies from `gain` over `decay`, coming in over `rise` frames.
void AddFallingTone(std::span<float> out, double fromHz, double toHz, double fallTime, double decay,
                    float gain, float rise);

/// Sine partials, each from `gain`, that ring from frame `start` and die together over
/// `decay`, coming in over `rise` frames.
void AddRinging(std::span<float> out, std::initializer_list<double> hzs, double decay, float gain,
                std::size_t start, float rise);

/// Short band-passed noise grains. Where each starts, its pitch and its length are drawn from
/// `placeSeed`; grain g's noise comes from `firstSeed` + g. Later grains are quieter.
struct Grains {
  std::uint32_t placeSeed;
  int count;
  std::uint32_t firstSeed;
  double at;        // the first can start here (seconds) ...
  double atSpread;  // ... and the last this much later, bunched towards the start
  double hz;        // band centre, at least ...
  double hzSpread;  // ... and at most this much higher
  float resonance;
  double decay;        // seconds to die, at least ...
  double decaySpread;  // ... and at most this much longer
  float gain;          // of a grain at the very start ...
  double fade;         // ... less this share of it per second later
};
void AddGrains(std::span<float> out, const Grains& g);

}  // namespace meander::synth
