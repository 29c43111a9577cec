/*
 * Holds the synth's presets as plain data and turns a note into mono samples. Render mixes two
 * oscillators into the output buffer, then filters, drives and shapes that buffer in place, block
 * by block. Oscillators, filter and envelopes carry their state across blocks, so blocks must run
 * in order.
 */
#include "content/audio/SynthVoice.h"

#include <algorithm>
#include <cmath>

#include "content/audio/StateVariableFilter.h"

namespace meander::synth {

SynthVoice::Patch SynthVoice::SquareLead() {
  Patch p;
  p.wave = Wave::Pulse;
  p.pulseWidth = 0.5f;
  p.wave2 = Wave::Pulse;
  p.mix2 = 0.35f;
  p.detuneCents = 7.0f;
  p.amp = {0.004, 0.25, 0.55f, 0.08};
  p.cutoffHz = 1800.0;
  p.cutoffEnvHz = 2600.0;
  p.filterEnv = {0.002, 0.18, 0.2f, 0.1};
  p.resonance = 0.15f;
  p.vibratoHz = 5.5f;
  p.vibratoCents = 12.0f;
  p.vibratoDelay = 0.2;
  return p;
}

SynthVoice::Patch SynthVoice::BouncyBass() {
  Patch p;
  p.wave = Wave::Pulse;
  p.pulseWidth = 0.3f;
  p.wave2 = Wave::Saw;
  p.mix2 = 0.4f;
  // Puts the second wave an octave below the played note.
  p.octave2 = -1;
  p.amp = {0.003, 0.16, 0.3f, 0.05};
  p.cutoffHz = 350.0;
  p.cutoffEnvHz = 1400.0;
  p.filterEnv = {0.001, 0.08, 0.0f, 0.05};
  p.resonance = 0.3f;
  p.keyTrack = 0.3f;
  p.drive = 0.3f;
  return p;
}

SynthVoice::Patch SynthVoice::ChordStab() {
  Patch p;
  p.wave = Wave::Saw;
  p.wave2 = Wave::Pulse;
  p.mix2 = 0.5f;
  p.detuneCents = 9.0f;
  p.amp = {0.003, 0.09, 0.0f, 0.05};
  p.cutoffHz = 1200.0;
  p.cutoffEnvHz = 2500.0;
  p.filterEnv = {0.001, 0.07, 0.0f, 0.05};
  p.resonance = 0.1f;
  return p;
}

SynthVoice::Patch SynthVoice::WarmPad() {
  Patch p;
  p.wave = Wave::Saw;
  p.wave2 = Wave::Triangle;
  p.mix2 = 0.8f;
  p.detuneCents = 11.0f;
  p.amp = {0.9, 1.5, 0.8f, 0.7};
  p.cutoffHz = 700.0;
  p.cutoffEnvHz = 500.0;
  p.filterEnv = {1.2, 2.0, 0.5f, 1.0};
  p.resonance = 0.05f;
  p.keyTrack = 0.3f;
  // One cycle takes over three seconds, so this is a slow drift rather than a heard vibrato.
  p.vibratoHz = 0.3f;
  p.vibratoCents = 5.0f;
  p.vibratoDelay = 0.0;
  return p;
}

SynthVoice::Patch SynthVoice::Brass() {
  Patch p;
  p.wave = Wave::Saw;
  p.wave2 = Wave::Saw;
  p.mix2 = 0.7f;
  p.detuneCents = 8.0f;
  p.amp = {0.02, 0.3, 0.75f, 0.12};
  p.cutoffHz = 600.0;
  p.cutoffEnvHz = 3200.0;
  p.filterEnv = {0.04, 0.25, 0.45f, 0.15};
  p.resonance = 0.1f;
  p.vibratoHz = 5.0f;
  p.vibratoCents = 10.0f;
  p.vibratoDelay = 0.3;
  // Starts 0.6 semitone flat and glides up to the note.
  p.slideSemitones = -0.6f;
  p.slideTime = 0.04;
  p.drive = 0.2f;
  return p;
}

SynthVoice::Patch SynthVoice::SubBass() {
  Patch p;
  p.wave = Wave::Sine;
  p.wave2 = Wave::Triangle;
  p.mix2 = 0.25f;
  p.amp = {0.08, 1.0, 0.8f, 0.5};
  p.cutoffHz = 600.0;
  // A power of 0 makes the tracking factor 1, so the cutoff is the same for all pitches.
  p.keyTrack = 0.0f;
  return p;
}

SynthVoice::Patch SynthVoice::Reed() {
  Patch p;
  p.wave = Wave::Pulse;
  p.pulseWidth = 0.18f;
  p.wave2 = Wave::Saw;
  p.mix2 = 0.3f;
  p.detuneCents = 4.0f;
  p.amp = {0.03, 0.3, 0.7f, 0.08};
  p.cutoffHz = 1400.0;
  p.cutoffEnvHz = 900.0;
  p.filterEnv = {0.03, 0.2, 0.4f, 0.1};
  p.resonance = 0.35f;
  p.keyTrack = 0.4f;
  p.vibratoHz = 6.0f;
  p.vibratoCents = 18.0f;
  p.vibratoDelay = 0.15;
  p.slideSemitones = -1.0f;
  p.slideTime = 0.05;
  p.drive = 0.25f;
  return p;
}

void SynthVoice::Render(const NoteSpec& note, std::vector<float>& out) const {
  const Patch& p = patch_;
  const std::int64_t frames = note.gateFrames + Envelope::TailFrames(p.amp);
  out.assign(static_cast<std::size_t>(frames), 0.0f);

  Oscillator osc1(p.wave);
  // The seed picks a repeatable value in [0, 1) for the second oscillator: 1250 gives 0.25. Equal
  // seeds give equal sound.
  Oscillator osc2(p.wave2, (note.seed % 1000u) / 1000.0);
  osc1.SetPulseWidth(p.pulseWidth);
  osc2.SetPulseWidth(p.pulseWidth);
  Envelope amp(p.amp, note.gateFrames);
  Envelope fenv(p.filterEnv, note.gateFrames);
  StateVariableFilter filter;

  // With octave2 at 0, 7 cents gives about 1.004: a 440 Hz note gets a second wave near 441.8 Hz,
  // and the two beat slowly.
  const double ratio2 = std::exp2(p.octave2 + p.detuneCents / 1200.0);
  // Relative to middle C. With keyTrack 0.3, a note an octave higher raises the cutoff by 2^0.3,
  // about 1.23.
  const double track = std::pow(note.hz / 261.63, p.keyTrack);
  const double vibratoDepth = std::exp2(p.vibratoCents / 1200.0) - 1.0;
  // The delay is the length of a linear fade-in, not a wait. At least one frame, so a delay of 0
  // does not divide by zero.
  const double vibratoDelay = std::max(1.0, p.vibratoDelay * kSampleRate);
  // The two gains add up to 1 whatever the mix: 0.35 gives about 0.74 and 0.26.
  const float g1 = 1.0f / (1.0f + p.mix2);
  const float g2 = p.mix2 / (1.0f + p.mix2);
  const float driveGain = 1.0f + 3.0f * p.drive;
  const double attackFrames = p.amp.attack * kSampleRate;

  // Pitch, vibrato and the filter move once per short block; the waves run per sample.
  constexpr int kBlock = 32;
  const double blockSeconds = static_cast<double>(kBlock) / kSampleRate;
  // The slide shrinks to 1/e over slideTime. A block is about 0.73 ms, so 0.04 s gives a factor
  // near 0.982 per block.
  const double slideFall = std::exp(-blockSeconds / std::max(1e-4, p.slideTime));
  double slide = p.slideSemitones;
  double vibPhase = 0.0;
  std::int64_t end = frames;
  float loudest = 0.0f;
  for (std::int64_t at = 0; at < frames; at += kBlock) {
    const int n = static_cast<int>(std::min<std::int64_t>(kBlock, frames - at));
    float* o = out.data() + at;
    double hz = note.hz;
    if (slide != 0.0) {
      hz *= std::exp2(slide / 12.0);
      // Snaps to exactly 0 below a thousandth of a semitone; the decay alone would keep this
      // branch running long after the slide is inaudible.
      slide = std::fabs(slide) < 1e-3 ? 0.0 : slide * slideFall;
    }
    if (p.vibratoCents > 0.0f) {
      const double fade = std::min(1.0, static_cast<double>(at) / vibratoDelay);
      hz *= 1.0 + vibratoDepth * fade * SinCycle(vibPhase);
      vibPhase += p.vibratoHz * blockSeconds;
      // SinCycle needs a phase in [0, 1).
      Wrap(vibPhase);
    }
    osc1.Add(o, n, hz, g1);
    if (p.mix2 > 0.0f) osc2.Add(o, n, hz * ratio2, g2);

    // The envelope advances by n samples although just its last value is used, which keeps it in
    // time with the per-sample amplitude envelope.
    float f = 0.0f;
    for (int i = 0; i < n; ++i)
      f = fenv.Next();
    // Tracking scales the envelope's sweep as well as the base cutoff. Set() clamps the result, so
    // high notes cannot push the filter out of range.
    filter.Set((p.cutoffHz + p.cutoffEnvHz * f) * track, p.resonance);
    float level = 0.0f;
    for (int i = 0; i < n; ++i) {
      float s = filter.Process(o[i]).low;
      if (p.drive > 0.0f) {
        s *= driveGain;
        // Soft clipping keeps the magnitude below 1: with drive 0.3, an input of 0.5 becomes 0.95
        // and then about 0.49.
        s = s / (1.0f + std::fabs(s));
      }
      level = amp.Next();
      loudest = std::max(loudest, level);
      o[i] = s * level * note.velocity;
    }
    // Past the gate (or the attack) and 60 dB below the loudest moment: the rest is silence.
    const bool falling = at >= note.gateFrames || static_cast<double>(at) > attackFrames;
    // A note that fades out while still held therefore ends before its gate. The comparison is
    // strict, so a level of 0 before any sound does not end it.
    if (falling && level < 1e-3f * loudest) {
      end = at + n;
      break;
    }
  }
  // Drops the unused tail, so the length may be less than gate plus release; callers must go by
  // out.size().
  out.resize(static_cast<std::size_t>(end));
}

}  // namespace meander::synth
