/*
 * Turns one note into a finished drum hit. The drum kind selects a recipe, which first sizes and
 * clears the output and then layers swept sines, filtered noise and steady partials by adding into
 * it. All recipes then pass through the same closing steps: a tiny rise, a fade over the last
 * fifth and scaling by velocity. Noise seeds derive from the note's seed, with offsets where a
 * recipe stacks several noise layers.
 */
#include "content/audio/DrumVoice.h"

#include <algorithm>
#include <cmath>

#include "content/audio/Noise.h"
#include "content/audio/OnePoleFilter.h"
#include "content/audio/StateVariableFilter.h"
#include "content/audio/SynthMath.h"

namespace meander::synth {

namespace {

// A sine whose pitch falls from `hz` x `sweep` to `hz` (1/e over `sweepTime`) while its level
// dies over `decay`: kicks, toms, congas.
void AddSweptTone(std::vector<float>& out, double hz, double sweep, double sweepTime, double decay,
                  float gain) {
  const float fall = DecayPerSample(sweepTime);
  const float die = DecayPerSample(decay);
  // The excess is the part of the pitch above `hz`, and only that part decays. A kick with sweep
  // 3.5 starts at 3.5 x hz, is near 1.9 x hz after 0.03 s and settles on hz.
  double excess = sweep - 1.0;
  double phase = 0.0;
  float level = gain;
  for (float& s : out) {
    s += level * SinCycle(phase);
    phase += hz * (1.0 + excess) / kSampleRate;
    Wrap(phase);
    excess *= fall;
    level *= die;
  }
}

// Noise through a filter, dying over `decay`, starting after `delay` seconds.
enum class Band { Low, Band, High };
void AddNoise(std::vector<float>& out, std::uint32_t seed, double cutoff, float resonance,
              Band band, double decay, float gain, double delay = 0.0) {
  Noise noise(seed);
  StateVariableFilter filter(cutoff, resonance);
  const float die = DecayPerSample(decay);
  float level = gain;
  // The level starts to decay only from this sample, so a delayed layer still enters at its full
  // gain. A delay beyond the buffer adds nothing.
  const auto start = static_cast<std::size_t>(std::max<std::int64_t>(0, Frames(delay)));
  for (std::size_t i = start; i < out.size(); ++i) {
    const auto f = filter.Process(noise.Next());
    const float v = band == Band::Low ? f.low : band == Band::Band ? f.band : f.high;
    out[i] += level * v;
    level *= die;
  }
}

// Sine partials that ring and die together: woodblocks, claves, jingles.
void AddPartials(std::vector<float>& out, std::initializer_list<double> hzs, double decay,
                 float gain) {
  const float die = DecayPerSample(decay);
  for (double hz : hzs) {
    // Phase and level restart for each partial, so `gain` applies per partial: the crash's five at
    // 0.06 can add up to 0.3 at most.
    double phase = 0.0;
    float level = gain;
    for (float& s : out) {
      s += level * SinCycle(phase);
      phase += hz / kSampleRate;
      Wrap(phase);
      level *= die;
    }
  }
}

}  // namespace

void DrumVoice::Render(const NoteSpec& note, std::vector<float>& out) const {
  const std::uint32_t seed = note.seed;
  const double hz = note.hz;
  // Every recipe calls this before adding a layer: the helpers only add to samples that exist, and
  // the assign wipes whatever the caller's vector held.
  auto length = [&](double seconds) { out.assign(static_cast<std::size_t>(Frames(seconds)), 0); };
  switch (kind_) {
    case Drum::Kick:
      length(1.1);
      AddSweptTone(out, hz, 3.5, 0.03, 0.22, 1.0f);
      AddNoise(out, seed, 3000, 0.0f, Band::High, 0.004, 0.4f);
      break;
    case Drum::SoftKick:
      length(0.8);
      AddSweptTone(out, hz, 2.2, 0.025, 0.16, 0.9f);
      AddNoise(out, seed, 800, 0.0f, Band::Low, 0.006, 0.3f);
      break;
    case Drum::Snare:
      length(0.55);
      AddSweptTone(out, 185.0, 1.4, 0.02, 0.06, 0.45f);
      AddSweptTone(out, 330.0, 1.2, 0.02, 0.04, 0.25f);
      AddNoise(out, seed, 3500, 0.2f, Band::Band, 0.11, 0.9f);
      // The seed offset gives this layer a noise sequence of its own instead of the one used just
      // above.
      AddNoise(out, seed + 7, 6000, 0.0f, Band::High, 0.07, 0.35f);
      break;
    case Drum::Clap:
      length(0.45);
      // Bursts start at 0, 9 and 18 ms. With a 6 ms decay each has dropped to about a fifth when
      // the next begins, so they are heard apart; the longer tail follows at 27 ms.
      for (int burst = 0; burst < 3; ++burst)
        AddNoise(out, seed + static_cast<std::uint32_t>(burst), 1300, 0.4f, Band::Band, 0.006, 0.8f,
                 0.009 * burst);
      AddNoise(out, seed + 11, 1300, 0.4f, Band::Band, 0.09, 0.6f, 0.027);
      break;
    case Drum::ClosedHat:
      length(0.12);
      AddNoise(out, seed, 8000, 0.1f, Band::High, 0.022, 0.5f);
      break;
    case Drum::OpenHat:
      length(0.9);
      AddNoise(out, seed, 7500, 0.1f, Band::High, 0.18, 0.45f);
      break;
    case Drum::Shaker: {
      length(0.2);
      AddNoise(out, seed, 6500, 0.3f, Band::Band, 0.04, 0.6f);
      // Beads swing in before they hit: a soft rise instead of a tick.
      const std::size_t rise = std::min(out.size(), static_cast<std::size_t>(Frames(0.012)));
      for (std::size_t i = 0; i < rise; ++i)
        out[i] *= static_cast<float>(i) / static_cast<float>(rise);
      break;
    }
    case Drum::Tambourine:
      length(0.4);
      AddNoise(out, seed, 9000, 0.2f, Band::High, 0.07, 0.4f);
      AddPartials(out, {5400.0, 7100.0, 8900.0}, 0.08, 0.07f);
      break;
    case Drum::Tom:
      length(1.1);
      AddSweptTone(out, hz, 1.6, 0.05, 0.22, 0.9f);
      AddNoise(out, seed, 1500, 0.0f, Band::Low, 0.02, 0.2f);
      break;
    case Drum::Conga:
      length(0.65);
      AddSweptTone(out, hz, 1.25, 0.015, 0.13, 0.9f);
      AddSweptTone(out, hz * 2.02, 1.1, 0.01, 0.05, 0.2f);
      AddNoise(out, seed, 1100, 0.5f, Band::Band, 0.008, 0.5f);
      break;
    case Drum::Rim:
      length(0.1);
      AddPartials(out, {830.0, 1720.0}, 0.012, 0.45f);
      AddNoise(out, seed, 4000, 0.2f, Band::Band, 0.005, 0.6f);
      break;
    case Drum::Clave:
      length(0.25);
      AddPartials(out, {2480.0}, 0.045, 0.8f);
      AddPartials(out, {5100.0}, 0.015, 0.15f);
      break;
    case Drum::WoodBlock:
      length(0.2);
      // A note without a positive frequency falls back to 1050 Hz. The second partial repeats the
      // test so that it stays at 2.6 times the first, here 2730 Hz.
      AddPartials(out, {hz > 0 ? hz : 1050.0}, 0.035, 0.6f);
      AddPartials(out, {(hz > 0 ? hz : 1050.0) * 2.6}, 0.015, 0.25f);
      break;
    case Drum::FrameDoum:
      length(1.4);
      AddSweptTone(out, hz, 1.35, 0.04, 0.3, 1.0f);
      AddNoise(out, seed, 350, 0.0f, Band::Low, 0.05, 0.6f);
      break;
    case Drum::FrameTek:
      length(0.2);
      AddSweptTone(out, 620.0, 1.15, 0.01, 0.035, 0.35f);
      AddNoise(out, seed, 3200, 0.35f, Band::Band, 0.028, 0.8f);
      break;
    case Drum::Crash: {
      length(2.8);
      AddNoise(out, seed, 5500, 0.0f, Band::High, 0.75, 0.5f);
      AddNoise(out, seed + 3, 9500, 0.3f, Band::Band, 0.4, 0.3f);
      // A metallic shimmer: square-ish partials at unrelated frequencies, high-passed.
      std::vector<float> metal(out.size(), 0.0f);
      // The partials go into their own buffer because the high-pass must act on them alone, not on
      // the noise already in `out`.
      AddPartials(metal, {3110.0, 4270.0, 5380.0, 6810.0, 7930.0}, 0.5, 0.06f);
      OnePoleFilter hp(2500);
      for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += hp.HighPass(metal[i]);
      break;
    }
  }
  // A third of a millisecond of rise keeps the hit's snap without a digital click.
  const std::size_t rise = std::min(out.size(), static_cast<std::size_t>(Frames(0.0003)));
  for (std::size_t i = 0; i < rise; ++i)
    out[i] *= static_cast<float>(i) / static_cast<float>(rise);
  // Every recipe is long enough for its decays to be nearly done; the last fifth fades what is
  // left, so no hit ends in a step.
  const std::size_t fade = out.size() / 5;
  // For the 2.8 s crash the fade starts at 2.24 s. Its last factor is exactly 0, because i + 1
  // reaches `fade`. With fewer than five samples `fade` is 0 and the loop, with its division,
  // never runs.
  const std::size_t from = out.size() - fade;
  for (std::size_t i = 0; i < fade; ++i)
    out[from + i] *= 1.0f - static_cast<float>(i + 1) / static_cast<float>(fade);
  // Velocity scales the finished hit, so it changes loudness but not pitch, decay or the balance
  // between layers.
  for (float& s : out)
    s *= note.velocity;
}

}  // namespace meander::synth
