/*
 * Turns a patch of partials into one struck note. Render first works out how long the note rings,
 * then adds one decaying resonator per partial, applies the release if there is one, adds the
 * mallet noise and finally shapes both ends and the loudness. That order matters: the release
 * leaves the knock alone, while the opening rise covers partials and knock together. The patches
 * built here leave damp at 0, so their notes ring on however short the gate is.
 */
#include "content/audio/MalletVoice.h"

#include <algorithm>
#include <cmath>

#include "content/audio/Noise.h"
#include "content/audio/StateVariableFilter.h"
#include "content/audio/SynthMath.h"

namespace meander::synth {

MalletVoice::Patch MalletVoice::Marimba() {
  Patch p;
  p.partials = {{1.0f, 1.0f, 0.55}, {3.99f, 0.28f, 0.12}, {9.9f, 0.06f, 0.035}};
  p.knock = 0.12f;
  p.knockCutoff = 1800.0;
  p.pitchDecay = 0.6f;
  return p;
}

MalletVoice::Patch MalletVoice::LogDrum() {
  Patch p;
  p.partials = {{1.0f, 1.0f, 0.3}, {2.01f, 0.35f, 0.09}, {3.9f, 0.1f, 0.04}};
  p.knock = 0.2f;
  p.knockCutoff = 900.0;
  p.pitchDecay = 0.2f;
  return p;
}

MalletVoice::Patch MalletVoice::Glockenspiel() {
  Patch p;
  p.partials = {{1.0f, 1.0f, 1.6}, {2.76f, 0.35f, 0.5}, {5.4f, 0.18f, 0.22}, {8.93f, 0.08f, 0.1}};
  p.knock = 0.05f;
  p.knockCutoff = 6000.0;
  p.pitchDecay = 0.35f;
  return p;
}

// The partial at half the note's frequency is the hum, and it has the longest decay of the five.
MalletVoice::Patch MalletVoice::SnowBell() {
  Patch p;
  p.partials = {{0.5f, 0.15f, 2.0},
                {1.0f, 1.0f, 1.5},
                {2.0f, 0.3f, 0.9},
                {2.76f, 0.16f, 0.45},
                {5.4f, 0.07f, 0.18}};
  p.knock = 0.03f;
  p.knockCutoff = 5000.0;
  p.pitchDecay = 0.25f;
  return p;
}

MalletVoice::Patch MalletVoice::Celesta() {
  Patch p;
  p.partials = {{1.0f, 1.0f, 0.75}, {3.0f, 0.12f, 0.15}, {4.0f, 0.1f, 0.08}};
  p.knock = 0.04f;
  p.knockCutoff = 4000.0;
  p.pitchDecay = 0.3f;
  return p;
}

MalletVoice::Patch MalletVoice::Chime() {
  Patch p;
  p.partials = {{1.0f, 1.0f, 1.0},
                {2.0f, 0.5f, 0.6},
                {3.0f, 0.35f, 0.35},
                {4.2f, 0.25f, 0.2},
                {5.4f, 0.15f, 0.12}};
  p.knock = 0.06f;
  p.knockCutoff = 6000.0;
  p.pitchDecay = 0.2f;
  return p;
}

void MalletVoice::Render(const NoteSpec& note, std::vector<float>& out) const {
  const Patch& p = patch_;
  // Needs a pitch above zero. Scale is 1 at middle C; an octave up, the marimba's 0.6 gives
  // 0.5^0.6 = 0.66, so its fundamental decays in 0.36 s instead of 0.55.
  const double scale = std::pow(261.63 / note.hz, p.pitchDecay);
  // Each partial sounds until it is 60 dB below the note's peak.
  auto lasts = [&](const Partial& part) {
    // 1000 x gain is the ratio down to the -60 dB floor, and its logarithm counts the decay times
    // needed: 0.55 x ln(1000) = 3.8 s for the marimba's fundamental at middle C. The max gives a
    // partial already below the floor no length rather than a negative one.
    return part.decay * scale * std::log(std::max(1.0, 1000.0 * part.gain));
  };
  double longest = 0.0;
  for (const Partial& part : p.partials)
    longest = std::max(longest, lasts(part));
  std::int64_t frames = Frames(std::min(longest, 6.0));
  const bool damped = p.damp > 0.0 && note.gateFrames < frames;
  // 6.9 is ln(1000), so the release tail also runs for 60 dB.
  if (damped) frames = note.gateFrames + Frames(p.damp * 6.9);
  frames = std::max<std::int64_t>(frames, 1);
  out.assign(static_cast<std::size_t>(frames), 0.0f);

  const double nyquist = kSampleRate * 0.45;
  for (const Partial& part : p.partials) {
    const double hz = note.hz * part.ratio;
    // Partials close to or above half the sample rate would fold back as false pitches, so they
    // are left out.
    if (hz >= nyquist) continue;
    // A decaying sine by a two-pole resonator: two multiplies a sample, no sine at all.
    const double decay = part.decay * scale;
    const std::int64_t length = std::min(frames, Frames(lasts(part)));
    const double r = std::exp(-1.0 / (decay * kSampleRate));
    const double w = 2.0 * kPi * hz / kSampleRate;
    const double a1 = 2.0 * r * std::cos(w);
    const double a2 = r * r;
    double y2 = 0.0;
    // The recurrence yields gain x r^n x sin(w x n). Sample 0 is zero and stays unwritten, sample
    // 1 is set here, and the loop carries on from 2.
    double y1 = part.gain * r * std::sin(w);
    float* o = out.data();
    if (length > 1) o[1] += static_cast<float>(y1);
    for (std::int64_t i = 2; i < length; ++i) {
      const double y = a1 * y1 - a2 * y2;
      o[i] += static_cast<float>(y);
      y2 = y1;
      y1 = y;
    }
  }
  if (damped) {
    const float fall = DecayPerSample(p.damp);
    float level = 1.0f;
    for (std::int64_t i = note.gateFrames; i < frames; ++i) {
      out[static_cast<std::size_t>(i)] *= level;
      level *= fall;
    }
  }

  if (p.knock > 0.0f) {
    Noise noise(note.seed);
    StateVariableFilter knock(p.knockCutoff, 0.3f);
    const float decay = DecayPerSample(0.004);
    float level = p.knock;
    // 30 ms is 7.5 of the knock's 4 ms decay times, by which point it has all but vanished.
    const std::int64_t knockFrames = std::min<std::int64_t>(frames, Frames(0.03));
    for (std::int64_t i = 0; i < knockFrames; ++i) {
      out[static_cast<std::size_t>(i)] += level * knock.Process(noise.Next()).band;
      level *= decay;
    }
  }

  // The mallet's contact is not instant: a one-millisecond rise avoids a click.
  const std::int64_t rise = std::min<std::int64_t>(frames, Frames(0.001));
  for (std::int64_t i = 0; i < rise; ++i)
    out[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(rise);
  // Long, low notes are cut at six seconds; the last tenth fades whatever is left.
  const std::size_t fade = out.size() / 10;
  const std::size_t from = out.size() - fade;
  // Using i + 1 brings the last sample to exactly zero, so the note ends without a step. Sounds
  // shorter than ten samples get no fade.
  for (std::size_t i = 0; i < fade; ++i)
    out[from + i] *= 1.0f - static_cast<float>(i + 1) / static_cast<float>(fade);
  // Velocity scales the finished sound only; it changes neither the tone nor the length.
  for (float& s : out)
    s *= note.velocity * 0.7f;
}

}  // namespace meander::synth
