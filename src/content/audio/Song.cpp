/*
 * Turns text patterns into a list of timed notes, then into a stereo mix. Notes, Hits, Chord and
 * Arp each read their pattern through Walk and store what they find through Place, so tracks must
 * be added before the notes that use them. Nothing sounds until a Maker takes the song: it sorts
 * the notes so equal ones are neighbours, lays out silence, then renders and adds notes in steps
 * of bounded work. Bad tokens are logged and skipped, leaving the rest of the pattern in place.
 */
#include "content/audio/Song.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "content/audio/Pitch.h"
#include "content/audio/SynthMath.h"
#include "platform/system/Log.h"

namespace meander::synth {

namespace {

// Bar marks "|" are dropped and take up no time. The views point into `pattern`, which must
// outlive them, and none is empty, so callers may use back() freely.
std::vector<std::string_view> Tokens(std::string_view pattern) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    while (i < pattern.size() && (pattern[i] == ' ' || pattern[i] == '\n'))
      ++i;
    std::size_t j = i;
    while (j < pattern.size() && pattern[j] != ' ' && pattern[j] != '\n')
      ++j;
    if (j > i && pattern.substr(i, j - i) != "|") out.push_back(pattern.substr(i, j - i));
    i = j;
  }
  return out;
}

// Zero doubles as the answer for an unknown token; callers report it instead of placing a silent
// note.
float HitVelocity(std::string_view token) {
  if (token == "X") return 1.0f;
  if (token == "x") return 0.7f;
  if (token == "o") return 0.35f;
  return 0.0f;
}

void Complain(std::string_view what, std::string_view token) {
  Log::Warning("sound: " + std::string(what) + " \"" + std::string(token) + "\"");
}

}  // namespace

// The length comes from whole bars, so the loop closes on a bar line: 12 bars of 4 beats at 72 bpm
// are 40 s.
Song::Song(double bpm, int bars, int stepsPerBar, int beatsPerBar)
    : Song(bpm, bars, stepsPerBar, beatsPerBar, Frames(bars * beatsPerBar * 60.0 / bpm),
           /*loops=*/true) {}

Song::Song(double bpm, int bars, int stepsPerBar, int beatsPerBar, std::int64_t frames, bool loops)
    : bpm_(bpm),
      bars_(bars),
      stepsPerBar_(stepsPerBar),
      beatsPerBar_(beatsPerBar),
      frames_(frames),
      loops_(loops) {}

Song Song::OneShot(double bpm, double seconds, int stepsPerBar, int beatsPerBar) {
  const double barSeconds = beatsPerBar * 60.0 / bpm;
  // Bars round up while the frames keep the exact length: 5 s at 120 bpm in 4 beats is 2.5 bars,
  // so 3 bars but still 5 s of sound.
  const int bars = static_cast<int>(std::ceil(seconds / barSeconds));
  return Song(bpm, bars, stepsPerBar, beatsPerBar, Frames(seconds), /*loops=*/false);
}

double Song::seconds() const {
  return static_cast<double>(frames_) / kSampleRate;
}

int Song::AddTrack(std::shared_ptr<const Instrument> instrument, float gain, float pan,
                   float echo) {
  tracks_.push_back({std::move(instrument), gain, pan, echo});
  return static_cast<int>(tracks_.size()) - 1;
}

// Converts a step counted from the start of the song, or a length in steps. Rounding once from the
// full step count keeps errors from adding up along the song. The step may be fractional, which
// swing relies on.
std::int64_t Song::FrameOf(double step) const {
  const double stepSeconds = 60.0 * beatsPerBar_ / (bpm_ * stepsPerBar_);
  return static_cast<std::int64_t>(std::llround(step * stepSeconds * kSampleRate));
}

// Calls `on` with the start step, length in steps and text of each sounding token. "-" lengthens
// the token before it, "." is a rest, and a "-" with nothing to hold is silent. In bar 1 of 16
// steps, "C5 - . E5" at 2 steps per token gives C5 at step 16 for 4 steps and E5 at step 22 for 2.
// Tokens past the end of the bar run on into the next.
template <class F>
void Song::Walk(int bar, std::string_view pattern, int stepsPerToken, F&& on) const {
  const std::vector<std::string_view> tokens = Tokens(pattern);
  const int start = bar * stepsPerBar_;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "-" || tokens[i] == ".") continue;
    std::size_t held = i + 1;
    while (held < tokens.size() && tokens[held] == "-")
      ++held;
    on(start + static_cast<int>(i) * stepsPerToken, static_cast<int>(held - i) * stepsPerToken,
       tokens[i]);
  }
}

void Song::Place(const Note& note) {
  // Dropping notes for unknown tracks here is what lets the Maker index the tracks without a
  // check.
  if (note.track < 0 || note.track >= static_cast<int>(tracks_.size())) return;
  notes_.push_back(note);
}

void Song::Notes(int track, int bar, std::string_view pattern, int stepsPerToken, float velocity) {
  Walk(bar, pattern, stepsPerToken, [&](int step, int length, std::string_view token) {
    float v = velocity;
    // A trailing "!" accents the note, capped at full velocity, and "?" softens it. The mark must
    // come off before the name is parsed, as Pitch::Note accepts nothing after the octave digit.
    if (token.back() == '!') {
      v = std::min(1.0f, v * 1.25f);
      token.remove_suffix(1);
    } else if (token.back() == '?') {
      v *= 0.6f;
      token.remove_suffix(1);
    }
    auto midi = Pitch::Note(token);
    if (!midi) return Complain("not a note", token);
    Place({track, step, length, *midi, MidiToHz(*midi), v});
  });
}

void Song::Hits(int track, int bar, std::string_view pattern, double hz, int stepsPerToken) {
  Walk(bar, pattern, stepsPerToken, [&](int step, int length, std::string_view token) {
    const float v = HitVelocity(token);
    if (v <= 0.0f) return Complain("not a hit", token);
    // A hit has no MIDI number, so -1 stands in; the seed made in Step adds 2 to keep that term
    // positive.
    Place({track, step, length, -1, hz, v});
  });
}

void Song::Chord(int track, int bar, std::string_view symbol, int octave, std::string_view pattern,
                 int stepsPerToken, float velocity) {
  const std::vector<int> chord = Pitch::Chord(symbol, octave);
  if (chord.empty()) return Complain("not a chord", symbol);
  Walk(bar, pattern, stepsPerToken, [&](int step, int length, std::string_view token) {
    // Dividing by 0.7 makes a plain "x" play at `velocity` itself. With 0.6, "X" gives about 0.86
    // and "o" gives 0.3.
    const float v = HitVelocity(token) / 0.7f * velocity;
    if (v <= 0.0f) return Complain("not a hit", token);
    for (int midi : chord)
      Place({track, step, length, midi, MidiToHz(midi), v});
  });
}

void Song::Arp(int track, int bar, std::string_view symbol, int octave, std::string_view pattern,
               int stepsPerToken, float velocity) {
  const std::vector<int> chord = Pitch::Chord(symbol, octave);
  if (chord.empty()) return Complain("not a chord", symbol);
  const int size = static_cast<int>(chord.size());
  Walk(bar, pattern, stepsPerToken, [&](int step, int length, std::string_view token) {
    if (token.size() != 1 || token[0] < '0' || token[0] > '9') {
      return Complain("not a chord note", token);
    }
    const int k = token[0] - '0';
    // Digits past the top of the chord carry on an octave higher. Amaj7 in octave 5 starts at 81
    // and has four notes, so "4" is its root again at 93.
    const int midi = chord[static_cast<std::size_t>(k % size)] + 12 * (k / size);
    Place({track, step, length, midi, MidiToHz(midi), velocity});
  });
}

void Song::SetEcho(double beats, float feedback, int repeats) {
  echoBeats_ = beats;
  echoFeedback_ = feedback;
  echoRepeats_ = repeats;
}

// Holds what decides whether a rendered sound can be reused. The start step is left out, since
// replaying elsewhere is the point. Sorting and the reuse test in Step must share this key, or
// equal notes would not end up side by side.
Song::Key Song::KeyOf(const Note& note) const {
  return Key{note.track, note.hz, FrameOf(note.length), note.velocity};
}

MixBuffer Song::Render() const {
  Maker maker(*this);
  // The first call only lays out the silence and returns false, so even an unlimited budget needs
  // a second call to add the notes.
  while (!maker.Step(std::numeric_limits<std::int64_t>::max())) {
  }
  return maker.Take();
}

// The Maker keeps its own song, so the caller's may go away between steps. The buffer and the
// order are sized from `song_`, which must therefore be initialised before them.
Song::Maker::Maker(Song song)
    : song_(std::move(song)),
      mix_(MixBuffer::Unfilled(2, song_.frames_, song_.loops_)),
      order_(song_.notes_.size()) {
  // The echo repeats, from side to side, a mono copy of each note sent to it. Each repeat is
  // added note by note rather than from a mix of the sends: no second track-long buffer.
  if (song_.echoRepeats_ > 0 && song_.echoBeats_ > 0.0)
    delay_ = Frames(song_.echoBeats_ * 60.0 / song_.bpm_);
  // Like a sampler, the same note on the same track is made once and replayed: music repeats
  // itself a lot, and this makes rendering several times faster. Notes are taken in groups of
  // equal ones so only one sound is kept at a time.
  for (std::size_t i = 0; i < order_.size(); ++i)
    order_[i] = i;
  // Float sums depend on the order of adding, so equal notes keep the order they were written in
  // and the mix comes out the same each time.
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    return song_.KeyOf(song_.notes_[a]) < song_.KeyOf(song_.notes_[b]);
  });
}

bool Song::Maker::Step(std::int64_t work) {
  constexpr std::int64_t kRenderCost = 4;
  const bool echo = song_.echoRepeats_ > 0 && song_.echoBeats_ > 0.0;
  std::int64_t spent = 0;
  if (!laidOut_) {
    // The silence to start from, written a part at a time, in steps of their own: a frame of it
    // costs about a sixth of one added.
    constexpr std::int64_t kSilencePerUnit = 6;
    constexpr std::size_t kLeast = 1 << 16;
    // Capping `work` keeps the product below from overflowing. A budget of 10000 asks for 120000
    // samples, or 60000 stereo frames.
    const std::int64_t most = std::numeric_limits<std::int64_t>::max() / (2 * kSilencePerUnit);
    const auto samples = static_cast<std::size_t>(std::min(work, most) * 2 * kSilencePerUnit);
    laidOut_ = mix_.Grow(std::max(samples, kLeast));
    return false;
  }
  // The test for zero lets a step take a note even when `work` is 0, so repeated calls get to the
  // end. A note is never split, so a step can overshoot its budget.
  while (next_ < order_.size() && (spent == 0 || spent < work)) {
    const Note& note = song_.notes_[order_[next_++]];
    const Track& track = song_.tracks_[static_cast<std::size_t>(note.track)];
    const Key key = song_.KeyOf(note);
    const std::int64_t gate = std::get<2>(key);
    // The last sound stays in `sound_` between steps, so a group of equal notes cut by the budget
    // is not rendered again.
    if (made_ != key) {
      // Each distinct note gets its own noise, the same on every run.
      const auto seed = static_cast<std::uint32_t>((note.midi + 2) * 104729 + gate * 7919 +
                                                   std::lround(note.velocity * 1000.0f) + 1);
      track.instrument->Render({note.hz, gate, note.velocity, seed}, sound_);
      made_ = key;
      // Making a frame of sound costs a few times adding one.
      spent += kRenderCost * static_cast<std::int64_t>(sound_.size());
    }
    double step = note.step;
    // Only odd steps are delayed: with a swing of 0.2, step 3 starts at 3.2. The length is
    // unchanged, so swung and straight notes share one sound.
    if (song_.swing_ > 0.0f && note.step % 2 == 1) step += song_.swing_;
    const std::int64_t start = song_.FrameOf(step);
    const PanGains pan = Pan(track.pan);
    mix_.Add(sound_, start, pan.left * track.gain, pan.right * track.gain);
    spent += static_cast<std::int64_t>(sound_.size());
    if (echo && track.echo > 0.0f) {
      const float g = track.gain * track.echo;
      const float sent = 0.5f * (pan.left * g + pan.right * g);
      float gain = 1.0f;
      for (int r = 1; r <= song_.echoRepeats_; ++r) {
        // Each repeat is scaled from the one before: feedback 0.4 gives 0.4, 0.16, 0.064. Odd
        // repeats lean left and even ones right, with the far side at 35%.
        gain *= song_.echoFeedback_;
        const bool toLeft = r % 2 == 1;
        const float near = sent * gain;
        const float far = sent * (gain * 0.35f);
        // Repeats that pass the end wrap to the start of a looping song, so its echo carries over
        // the seam; in a one-shot they are dropped.
        mix_.Add(sound_, start + delay_ * r, toLeft ? near : far, toLeft ? far : near);
      }
      spent += static_cast<std::int64_t>(sound_.size()) * song_.echoRepeats_;
    }
  }
  return done();
}

}  // namespace meander::synth
