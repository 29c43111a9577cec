/*
 * Renders a note by filling a ring of samples with one period of shaped noise, then reading it
 * back a period later, over and over, each pass slightly softened and quieter. The patches only
 * set numbers; Render does the work and keeps its state in locals, so notes do not affect each
 * other. Releasing a note just makes the loop lose level faster, so the ring dies away instead of
 * being cut.
 */
#include "content/audio/PluckVoice.h"

#include <algorithm>
#include <cmath>

#include "content/audio/Noise.h"
#include "content/audio/OnePoleFilter.h"
#include "content/audio/SynthMath.h"

namespace meander::synth {

PluckVoice::Patch PluckVoice::Twang() {
  Patch p;
  p.brightness = 0.85f;
  p.damping = 0.22f;
  p.decay = 1.4;
  p.muteTime = 0.08;
  p.pickPosition = 0.12f;
  p.bendSemitones = 0.35f;
  p.bendTime = 0.06;
  return p;
}

PluckVoice::Patch PluckVoice::Oud() {
  Patch p;
  p.brightness = 0.55f;
  p.damping = 0.38f;
  p.decay = 0.9;
  p.muteTime = 0.1;
  p.pickPosition = 0.22f;
  // Negative, so the note starts half a semitone flat and rises to pitch.
  p.bendSemitones = -0.5f;
  p.bendTime = 0.04;
  return p;
}

PluckVoice::Patch PluckVoice::PluckBass() {
  Patch p;
  p.brightness = 0.3f;
  p.damping = 0.45f;
  p.decay = 1.0;
  p.muteTime = 0.07;
  p.pickPosition = 0.3f;
  return p;
}

void PluckVoice::Render(const NoteSpec& note, std::vector<float>& out) const {
  const Patch& p = patch_;
  const double hz = std::clamp(note.hz, 30.0, kSampleRate / 4.0);
  const double period = kSampleRate / hz;
  // The longest period the bend reaches, plus room for the interpolation.
  const double longest = period * std::max(1.0, std::exp2(-p.bendSemitones / 12.0)) + 4.0;
  // A power of two lets a mask do the wrapping: a longest delay of 445 samples gets a ring of 512.
  std::size_t size = 64;
  while (size < static_cast<std::size_t>(longest))
    size *= 2;
  std::vector<float> line(size, 0.0f);
  const std::size_t mask = size - 1;

  // Excitation: one period of filtered noise, combed at the pick position.
  Noise noise(note.seed);
  OnePoleFilter tone(200.0 + 9000.0 * p.brightness * p.brightness);
  const auto n = static_cast<std::size_t>(std::ceil(period));
  std::vector<float> burst(n);
  for (float& b : burst)
    b = tone.LowPass(noise.Next());
  const auto pick = static_cast<std::size_t>(std::max(1.0, period * p.pickPosition));
  float mean = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    // Subtracts the burst delayed by `pick` samples, which thins out the harmonics that have a
    // still point there.
    line[i] = burst[i] - (i >= pick ? burst[i - pick] : 0.0f);
    mean += line[i];
  }
  // A constant offset would pass the softening filter untouched and circulate with the note, so it
  // is taken out first.
  mean /= static_cast<float>(n);
  for (std::size_t i = 0; i < n; ++i)
    line[i] -= mean;

  // After seven decay times the string is at about 0.1% of its level, so a longer gate adds no
  // frames.
  const std::int64_t held = std::min<std::int64_t>(note.gateFrames, Frames(p.decay * 7.0));
  const std::int64_t frames = held + Frames(p.muteTime * 9.0);
  out.assign(static_cast<std::size_t>(frames), 0.0f);

  // The string makes `hz` passes a second, so the loss is per pass: 100 Hz over 1.4 s is 140
  // passes of about 0.993 each, which multiply to 1/e.
  const auto loss = [&](double seconds) {
    return static_cast<float>(std::exp(-1.0 / (seconds * hz)));
  };
  const float heldLoss = loss(p.decay);
  const float mutedLoss = loss(p.muteTime);
  const float bendDecay = DecayPerSample(p.bendTime);
  float bend = p.bendSemitones;
  const float d = p.damping;
  std::size_t write = n;
  float previous = 0.0f;
  const float gain = note.velocity * 1.6f;

  // The softening filter delays the loop by about `d` samples; take them off so the string
  // sounds at its note.
  const double loop = period - d;
  for (std::int64_t i = 0; i < frames; ++i) {
    double delay = loop;
    if (bend != 0.0f) {
      delay *= std::exp2(-bend / 12.0);
      bend *= bendDecay;
      // Snapping to zero lets the rest of the note skip the exp2 for each sample.
      if (std::fabs(bend) < 1e-3f) bend = 0.0f;
    }
    double read = static_cast<double>(write) - delay;
    // The delay is shorter than the ring, so one lap is enough to bring the position back in
    // range.
    if (read < 0.0) read += static_cast<double>(size);
    const auto i0 = static_cast<std::size_t>(read);
    const auto frac = static_cast<float>(read - static_cast<double>(i0));
    const float a = line[i0 & mask];
    // The neighbour of the last slot is slot 0, hence the mask.
    const float b = line[(i0 + 1) & mask];
    const float current = a + (b - a) * frac;
    const float softened = (1.0f - d) * current + d * previous;
    previous = current;
    line[write] = softened * (i < held ? heldLoss : mutedLoss);
    write = (write + 1) & mask;
    out[static_cast<std::size_t>(i)] = current * gain;
  }
  // A few milliseconds in, so the burst never starts with a step.
  const std::int64_t ramp = std::min<std::int64_t>(frames, Frames(0.002));
  for (std::int64_t i = 0; i < ramp; ++i)
    out[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(ramp);
}

}  // namespace meander::synth
