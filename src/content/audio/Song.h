#pragma once
// The step sequencer: a piece of music as bars of steps (sixteenth notes by default) on which
// tracks place notes, written as text so a melody can be read and changed at a glance:
//
//   Song song(/*bpm=*/126, /*bars=*/16);
//   int lead = song.AddTrack(std::make_shared<SynthVoice>(SynthVoice::SquareLead()), 0.5f);
//   song.Notes(lead, 0, "C5 E5 G5 - C6 - . .", 2);   // bar 0, one token per eighth note
//
// Pattern tokens, one per step (or per `stepsPerToken` steps):
//   a note name ("C5", "F#4", "Bb3")  starts a note; "!" after it accents it, "?" softens it
//   "-"                               holds the note before it one more step
//   "."                               silence
//   "|"                               a bar line, for the reader only
// Hits() patterns use "x" (hit), "X" (accent) and "o" (ghost) instead of note names; Chord()
// patterns use "x"/"X"/"o" to strike the whole chord; Arp() patterns use digits, the chord's
// notes counted from 0 upward (past the top they climb into the next octave).
//
// A looping song renders round its seam (see MixBuffer), so it repeats without a click; a
// one-shot song (effects) ends at its length.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "content/audio/Instrument.h"
#include "content/audio/MixBuffer.h"

namespace meander::synth {

class Song {
 public:
  /// A looping song of `bars` bars at `bpm` quarter notes a minute.
  Song(double bpm, int bars, int stepsPerBar = 16, int beatsPerBar = 4);
  /// A song that plays once and lasts `seconds` (effects), at `bpm`.
  static Song OneShot(double bpm, double seconds, int stepsPerBar = 16, int beatsPerBar = 4);

  /// Adds a track played by `instrument`; `pan` -1 (left) .. 1 (right); `echo` is how much of
  /// it goes to the echo. Returns the track's number.
  int AddTrack(std::shared_ptr<const Instrument> instrument, float gain, float pan = 0.0f,
               float echo = 0.0f);
  /// Notes of `pattern` from the start of `bar`.
  void Notes(int track, int bar, std::string_view pattern, int stepsPerToken = 1,
             float velocity = 0.8f);
  /// Untuned hits (drums) at `hz` (tunes kicks, toms and congas).
  void Hits(int track, int bar, std::string_view pattern, double hz = 60.0, int stepsPerToken = 1);
  /// The whole chord `symbol` (root in `octave`) on each hit of `pattern`.
  void Chord(int track, int bar, std::string_view symbol, int octave, std::string_view pattern,
             int stepsPerToken = 1, float velocity = 0.6f);
  /// The chord's notes one at a time, chosen by the digits of `pattern`.
  void Arp(int track, int bar, std::string_view symbol, int octave, std::string_view pattern,
           int stepsPerToken = 1, float velocity = 0.7f);
  /// A ping-pong echo: repeats after `beats` quarter notes, each `feedback` as loud as the last.
  void SetEcho(double beats, float feedback, int repeats = 4);
  /// Delays every second sixteenth by `amount` of a step (0 straight .. 0.5 heavy shuffle).
  void SetSwing(float amount) { swing_ = amount; }

  std::int64_t frames() const { return frames_; }
  double seconds() const;
  bool loops() const { return loops_; }
  int bars() const { return bars_; }
  std::size_t noteCount() const { return notes_.size(); }

  /// The stereo mix of every note and the echo.
  MixBuffer Render() const;

  class Maker;

 private:
  struct Track {
    std::shared_ptr<const Instrument> instrument;
    float gain;
    float pan;
    float echo;
  };
  struct Note {
    int track;
    int step;
    int length;  // steps
    int midi;    // -1 for a hit at `hz`
    double hz;
    float velocity;
  };

  // Notes equal in all that shapes their sound: track, pitch, gate and velocity.
  using Key = std::tuple<int, double, std::int64_t, float>;

  Song(double bpm, int bars, int stepsPerBar, int beatsPerBar, std::int64_t frames, bool loops);
  void Place(const Note& note);
  std::int64_t FrameOf(double step) const;
  Key KeyOf(const Note& note) const;
  // Walks a pattern: calls `on(step, lengthInSteps, token)` for each token that starts
  // something, with the length its following holds give it.
  template <class F>
  void Walk(int bar, std::string_view pattern, int stepsPerToken, F&& on) const;

  double bpm_;
  int bars_;
  int stepsPerBar_;
  int beatsPerBar_;
  std::int64_t frames_;
  bool loops_;
  float swing_ = 0.0f;
  double echoBeats_ = 0.0;
  float echoFeedback_ = 0.0f;
  int echoRepeats_ = 0;
  std::vector<Track> tracks_;
  std::vector<Note> notes_;
};

/// Render() cut into steps, for a thread that must not stop for long: a page's main thread
/// makes a track a few milliseconds a frame. The mix is the same, sample for sample, however
/// the steps fall.
class Song::Maker {
 public:
  explicit Maker(Song song);

  /// Lays out the mix's silence (the first steps), then adds notes to it until about `work`
  /// units were spent (at least one note): a frame of sound added to the mix is one, a frame of
  /// a note's sound made is four. True once every note is in.
  bool Step(std::int64_t work);
  bool done() const { return laidOut_ && next_ >= order_.size(); }
  /// The mix; once done, and only once.
  MixBuffer Take() { return std::move(mix_); }

 private:
  Song song_;
  MixBuffer mix_;
  std::int64_t delay_ = 0;  // frames from a note to its first echo; 0 without an echo
  bool laidOut_ = false;    // the mix's silence written
  std::vector<std::size_t> order_;
  std::size_t next_ = 0;
  // The sound of the group of equal notes under way, and its key.
  std::vector<float> sound_;
  std::optional<Key> made_;
};

}  // namespace meander::synth
