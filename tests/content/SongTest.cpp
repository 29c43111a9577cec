// The step sequencer and the note names it reads: where notes land, how long they are held,
// how loud, what wraps round a loop, the echo, and what a typo does.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "content/audio/Pitch.h"
#include "content/audio/Song.h"
#include "content/audio/SynthMath.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

using synth::Instrument;
using synth::NoteSpec;
using synth::Pitch;
using synth::Song;

// A box: `velocity` while the key is held, then a tail of `tail` frames at half that. Easy to
// find in a mix; the notes it was asked for are kept so pitches can be checked.
class BoxInstrument : public Instrument {
 public:
  explicit BoxInstrument(std::int64_t tail = 0) : tail_(tail) {}
  void Render(const NoteSpec& note, std::vector<float>& out) const override {
    asked.push_back(note);
    out.assign(static_cast<std::size_t>(note.gateFrames + tail_), note.velocity * 0.5f);
    std::fill(out.begin(), out.begin() + note.gateFrames, note.velocity);
  }
  mutable std::vector<NoteSpec> asked;

 private:
  std::int64_t tail_;
};

// 120 bpm, 16 steps a bar: a step is 0.125 s = 5512.5 frames.
constexpr double kStep = 5512.5;
const float kCentre = std::cos(3.14159265f / 4.0f);  // constant-power pan at the centre

float Left(const synth::MixBuffer& m, double frame) {
  return m.samples()[static_cast<std::size_t>(2 * std::llround(frame))];
}
float Right(const synth::MixBuffer& m, double frame) {
  return m.samples()[static_cast<std::size_t>(2 * std::llround(frame) + 1)];
}

TEST(PitchTest, NoteNamesAndChordNames) {
  const std::pair<const char*, int> notes[] = {
      {"C4", 60}, {"A4", 69},  {"F#3", 54}, {"Bb5", 82},
      {"E0", 16}, {"G9", 127}, {"B#4", 72}, {"Cb4", 59},
  };
  for (auto [name, midi] : notes) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Pitch::Note(name).has_value());
    EXPECT_EQ(*Pitch::Note(name), midi);
  }
  for (const char* bad : {"", "C", "H2", "c4", "C#", "C10", "C4!", "4C", "-"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Pitch::Note(bad).has_value());
  }
  EXPECT_EQ(Pitch::Chord("Am", 3), (std::vector<int>{57, 60, 64}));
  EXPECT_EQ(Pitch::Chord("C", 4), (std::vector<int>{60, 64, 67}));
  EXPECT_EQ(Pitch::Chord("G7", 2), (std::vector<int>{43, 47, 50, 53}));
  EXPECT_EQ(Pitch::Chord("Dmaj7", 3), (std::vector<int>{50, 54, 57, 61}));
  EXPECT_EQ(Pitch::Chord("F#m7", 3), (std::vector<int>{54, 57, 61, 64}));
  EXPECT_EQ(Pitch::Chord("Bbsus4", 2), (std::vector<int>{46, 51, 53}));
  EXPECT_TRUE(Pitch::Chord("Cmin", 4).empty());
  EXPECT_TRUE(Pitch::Chord("X", 4).empty());
  EXPECT_NEAR(synth::MidiToHz(69), 440.0, 1e-9);
  EXPECT_NEAR(synth::MidiToHz(81), 880.0, 1e-9);
}

TEST(SongTest, TokensStartHoldAndRestOnTheStepGrid) {
  Song song(120, 1);
  auto box = std::make_shared<BoxInstrument>();
  const int t = song.AddTrack(box, 1.0f);
  song.Notes(t, 0, "C4 - . E4! | G4? . . . - . . . A4 - - -", 1, 0.8f);
  const synth::MixBuffer mix = song.Render();
  EXPECT_EQ(mix.frames(), synth::Frames(2.0));
  const struct {
    double step;
    float level;
  } expect[] = {
      {0.5, 0.8f},   // C4, held for two steps
      {1.5, 0.8f},   // still C4
      {2.5, 0.0f},   // the rest
      {3.5, 1.0f},   // E4!, accented
      {4.5, 0.48f},  // G4?, softened
      {5.5, 0.0f},   // "-" after rests holds nothing
      {12.5, 0.8f},  // A4 held to the end of the bar
      {15.5, 0.8f},
  };
  for (const auto& e : expect) {
    SCOPED_TRACE(e.step);
    EXPECT_NEAR(Left(mix, e.step * kStep), e.level * kCentre, 1e-5f);
    EXPECT_NEAR(Right(mix, e.step * kStep), e.level * kCentre, 1e-5f);
  }
  ASSERT_EQ(box->asked.size(), 4u);
  EXPECT_NEAR(box->asked[0].hz, synth::MidiToHz(60), 1e-9);
  EXPECT_EQ(box->asked[0].gateFrames, std::llround(2 * kStep));
  EXPECT_EQ(box->asked[3].gateFrames, std::llround(4 * kStep));
}

TEST(SongTest, HitsChordsAndArpeggios) {
  Song song(120, 1);
  auto box = std::make_shared<BoxInstrument>();
  const int t = song.AddTrack(box, 1.0f);
  song.Hits(t, 0, "X . x . o . . . . . . . . . . .", 55.0);
  song.Chord(t, 0, "C", 4, ". . . . . . . . x . . . . . . .", 1, 0.6f);
  song.Arp(t, 0, "C", 4, ". . . . . . . . . . 0 1 2 3 4 .", 1, 0.5f);
  const synth::MixBuffer mix = song.Render();
  EXPECT_NEAR(Left(mix, 0.5 * kStep), 1.0f * kCentre, 1e-5f);
  EXPECT_NEAR(Left(mix, 2.5 * kStep), 0.7f * kCentre, 1e-5f);
  EXPECT_NEAR(Left(mix, 4.5 * kStep), 0.35f * kCentre, 1e-5f);
  EXPECT_NEAR(Left(mix, 8.5 * kStep), 3 * 0.6f * kCentre, 1e-5f);  // three notes at once
  std::vector<double> arp;
  for (const NoteSpec& n : box->asked) {
    if (n.velocity == 0.5f) arp.push_back(n.hz);
  }
  // Chord notes counted upward, past the top into the next octave.
  const int midi[] = {60, 64, 67, 72, 76};
  ASSERT_EQ(arp.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_NEAR(arp[i], synth::MidiToHz(midi[i]), 1e-9);
}

TEST(SongTest, TheLongerTokensAndTheSwingMoveNotes) {
  Song song(120, 1);
  song.SetSwing(0.5f);
  const int t = song.AddTrack(std::make_shared<BoxInstrument>(), 1.0f);
  song.Notes(t, 0, "C4 D4 . .", 4);                         // quarter notes: steps 0 and 4
  song.Notes(t, 0, ". . . . . . . . . E4 . . . . . .", 1);  // an odd step swings late
  const synth::MixBuffer mix = song.Render();
  EXPECT_GT(Left(mix, 3.5 * kStep), 0.0f);  // C4 holds its four steps
  EXPECT_GT(Left(mix, 4.5 * kStep), 0.0f);  // D4
  EXPECT_EQ(Left(mix, 8.5 * kStep), 0.0f);
  EXPECT_EQ(Left(mix, 9.25 * kStep), 0.0f);  // E4 starts half a step late
  EXPECT_GT(Left(mix, 9.75 * kStep), 0.0f);
}

TEST(SongTest, ALoopWrapsTailsRoundToItsStartAndAOneShotDropsThem) {
  const std::int64_t tail = 3 * 5512;
  for (bool loops : {true, false}) {
    SCOPED_TRACE(loops);
    Song song = loops ? Song(120, 1) : Song::OneShot(120, 2.0);
    const int t = song.AddTrack(std::make_shared<BoxInstrument>(tail), 1.0f);
    song.Notes(t, 0, ". . . . . . . . . . . . . . . C4", 1, 1.0f);
    const synth::MixBuffer mix = song.Render();
    EXPECT_EQ(mix.frames(), synth::Frames(2.0));
    EXPECT_NEAR(Left(mix, 15.5 * kStep), kCentre, 1e-5f);
    // The tail of the last note: at the start of a loop, nowhere in a one-shot.
    EXPECT_NEAR(Left(mix, 1000), loops ? 0.5f * kCentre : 0.0f, 1e-5f);
    EXPECT_EQ(Left(mix, tail + 1000), 0.0f);
  }
}

TEST(SongTest, TheEchoRepeatsFromSideToSideAndFades) {
  Song song(120, 2);
  song.SetEcho(/*beats=*/1.0, /*feedback=*/0.5f, /*repeats=*/2);
  const int dry = song.AddTrack(std::make_shared<BoxInstrument>(), 1.0f);
  const int wet = song.AddTrack(std::make_shared<BoxInstrument>(), 1.0f, 0.0f, 1.0f);
  song.Notes(dry, 0, "C4 . . . . . . . . . . . . . . .", 1, 1.0f);
  song.Notes(wet, 1, "C4 . . . . . . . . . . . . . . .", 1, 1.0f);
  const synth::MixBuffer mix = song.Render();
  const double beat = 4 * kStep;
  // The dry note has no echo.
  EXPECT_EQ(Left(mix, 4.5 * kStep), 0.0f);
  // The wet note (bar 1, step 16) comes back a beat later on the left, two beats later on the
  // right, each half as loud as the one before.
  const double at = 16.5 * kStep;
  EXPECT_NEAR(Left(mix, at), kCentre, 1e-5f);
  EXPECT_NEAR(Left(mix, at + beat), 0.5f * kCentre, 1e-5f);
  EXPECT_NEAR(Right(mix, at + beat), 0.5f * 0.35f * kCentre, 1e-5f);
  EXPECT_NEAR(Right(mix, at + 2 * beat), 0.25f * kCentre, 1e-5f);
  EXPECT_NEAR(Left(mix, at + 2 * beat), 0.25f * 0.35f * kCentre, 1e-5f);
  EXPECT_EQ(Left(mix, at + 3 * beat), 0.0f);
}

TEST(SongTest, MadeInStepsTheMixIsTheSameAsMadeAtOnce) {
  // Repeated notes (made once, replayed), two tracks, swing, an echo and tails wrapping round
  // the loop: everything a step boundary could lose.
  auto compose = [](std::shared_ptr<BoxInstrument> a, std::shared_ptr<BoxInstrument> b) {
    Song song(120, 2);
    song.SetEcho(0.75, 0.5f, 3);
    song.SetSwing(0.2f);
    const int lead = song.AddTrack(a, 0.8f, -0.4f, 0.5f);
    const int bass = song.AddTrack(b, 0.6f, 0.3f);
    song.Notes(lead, 0, "C5 E5 C5 - G5 . C5 E5 | C5 - - . E5! E5? . C5", 2);
    song.Notes(bass, 0, "C3 . C3 . G2 . C3 -", 4);
    song.Hits(bass, 1, "X . x . o . x . X . x . o . x X");
    return song;
  };
  auto onceA = std::make_shared<BoxInstrument>(9000);
  auto onceB = std::make_shared<BoxInstrument>(20000);
  const synth::MixBuffer once = compose(onceA, onceB).Render();
  const std::size_t made = onceA->asked.size() + onceB->asked.size();

  struct Case {
    const char* name;
    std::int64_t work;
  };
  for (const Case& c : {Case{"a note a step", 1}, Case{"a few notes a step", 30000}}) {
    SCOPED_TRACE(c.name);
    auto a = std::make_shared<BoxInstrument>(9000);
    auto b = std::make_shared<BoxInstrument>(20000);
    const Song song = compose(a, b);
    Song::Maker maker(song);
    std::size_t steps = 1;
    while (!maker.Step(c.work))
      ++steps;
    EXPECT_TRUE(maker.done());
    if (c.work == 1) {
      EXPECT_GE(steps, song.noteCount());
    }
    EXPECT_GT(steps, 3u);
    // Equal notes still share one sound, even when a step ends inside their group.
    EXPECT_EQ(a->asked.size() + b->asked.size(), made);
    const synth::MixBuffer mix = maker.Take();
    ASSERT_EQ(mix.samples().size(), once.samples().size());
    EXPECT_TRUE(std::equal(mix.samples().begin(), mix.samples().end(), once.samples().begin()));
  }
}

TEST(SongTest, ATypoIsLoggedAndSkippedNotPlayed) {
  ResetGlobals();
  LogCapture logs;
  Song song(120, 1);
  auto box = std::make_shared<BoxInstrument>();
  const int t = song.AddTrack(box, 1.0f);
  song.Notes(t, 0, "C4 H4 c4 E4");
  song.Hits(t, 0, ". . . . y . . .");
  song.Chord(t, 0, "Cmin", 4, "x");
  song.Arp(t, 0, "C", 4, ". . . . . . a");
  song.Notes(99, 0, "C4");  // no such track
  EXPECT_EQ(song.noteCount(), 2u);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 5);
  EXPECT_TRUE(logs.Contains("not a note \"H4\""));
  EXPECT_TRUE(logs.Contains("not a chord \"Cmin\""));
  song.Render();
  EXPECT_EQ(box->asked.size(), 2u);
}

}  // namespace
}  // namespace meander::test
