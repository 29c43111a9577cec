// The instruments the music is played on: in tune, heard, and ending quietly (a note cut off
// while still loud clicks).

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

#include "content/audio/DrumVoice.h"
#include "content/audio/MalletVoice.h"
#include "content/audio/PluckVoice.h"
#include "content/audio/SynthMath.h"
#include "content/audio/SynthVoice.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

using namespace synth;

// Energy of `sound` at `hz` through a Hann window.
double PowerAt(const std::vector<float>& window, const std::vector<float>& sound, std::size_t from,
               double hz) {
  const double w = 2.0 * kPi * hz / kSampleRate;
  const std::complex<double> turn(std::cos(w), -std::sin(w));
  std::complex<double> phasor(1.0, 0.0);
  std::complex<double> sum(0.0, 0.0);
  for (std::size_t i = 0; i < window.size(); ++i) {
    sum += static_cast<double>(sound[from + i] * window[i]) * phasor;
    phasor *= turn;
  }
  return std::norm(sum);
}

// The frequency with the most energy between `lo` and `hi` Hz in `sound[from, to)`: a scan in
// 1 Hz steps, then in 0.05 Hz steps round the best.
double LoudestBetween(const std::vector<float>& sound, std::size_t from, std::size_t to, double lo,
                      double hi) {
  std::vector<float> window(to - from);
  for (std::size_t i = 0; i < window.size(); ++i)
    window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * i / (window.size() - 1)));
  auto scan = [&](double a, double b, double step) {
    double best = a;
    double bestPower = -1.0;
    for (double hz = a; hz <= b; hz += step) {
      const double p = PowerAt(window, sound, from, hz);
      if (p > bestPower) {
        bestPower = p;
        best = hz;
      }
    }
    return best;
  };
  const double coarse = scan(lo, hi, 1.0);
  return scan(coarse - 1.0, coarse + 1.0, 0.05);
}

double Cents(double hz, double reference) {
  return 1200.0 * std::log2(hz / reference);
}

// The plucked strings and struck bars are physical models whose pitch comes out of delays and
// resonators, not an oscillator set to the note: they are the ones that can drift out of tune.
TEST(InstrumentsTest, ModelledInstrumentsPlayInTune) {
  const struct {
    const char* name;
    std::shared_ptr<Instrument> instrument;
  } cases[] = {
      {"sub bass", std::make_shared<SynthVoice>(SynthVoice::SubBass())},
      {"twang", std::make_shared<PluckVoice>(PluckVoice::Twang())},
      {"oud", std::make_shared<PluckVoice>(PluckVoice::Oud())},
      {"pluck bass", std::make_shared<PluckVoice>(PluckVoice::PluckBass())},
      {"marimba", std::make_shared<MalletVoice>(MalletVoice::Marimba())},
      {"log drum", std::make_shared<MalletVoice>(MalletVoice::LogDrum())},
      {"glockenspiel", std::make_shared<MalletVoice>(MalletVoice::Glockenspiel())},
      {"snow bell", std::make_shared<MalletVoice>(MalletVoice::SnowBell())},
      {"celesta", std::make_shared<MalletVoice>(MalletVoice::Celesta())},
      {"chime", std::make_shared<MalletVoice>(MalletVoice::Chime())},
  };
  for (double midi : {45.0, 57.0, 69.0, 76.0}) {
    const double hz = MidiToHz(midi);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(hz) + " Hz");
      std::vector<float> sound;
      c.instrument->Render({hz, Frames(0.8), 0.9f, 1}, sound);
      ASSERT_GE(sound.size(), static_cast<std::size_t>(Frames(0.35)));
      // After the attack and the bends, over a quarter second.
      const std::size_t from = static_cast<std::size_t>(Frames(0.1));
      const std::size_t to = std::min(sound.size(), from + static_cast<std::size_t>(Frames(0.25)));
      const double found = LoudestBetween(sound, from, to, hz * 0.94, hz * 1.06);
      EXPECT_NEAR(Cents(found, hz), 0.0, 5.0) << found << " Hz";
    }
  }
}

TEST(InstrumentsTest, EveryNoteIsHeardAndEndsQuietly) {
  std::vector<std::pair<std::string, std::shared_ptr<Instrument>>> all = {
      {"square lead", std::make_shared<SynthVoice>(SynthVoice::SquareLead())},
      {"warm pad", std::make_shared<SynthVoice>(SynthVoice::WarmPad())},
      {"brass", std::make_shared<SynthVoice>(SynthVoice::Brass())},
      {"twang", std::make_shared<PluckVoice>(PluckVoice::Twang())},
      {"pluck bass", std::make_shared<PluckVoice>(PluckVoice::PluckBass())},
      {"marimba", std::make_shared<MalletVoice>(MalletVoice::Marimba())},
      {"snow bell", std::make_shared<MalletVoice>(MalletVoice::SnowBell())},
  };
  for (Drum d : {Drum::Kick, Drum::SoftKick, Drum::Snare, Drum::Clap, Drum::ClosedHat,
                 Drum::OpenHat, Drum::Shaker, Drum::Tambourine, Drum::Tom, Drum::Conga, Drum::Rim,
                 Drum::Clave, Drum::WoodBlock, Drum::FrameDoum, Drum::FrameTek, Drum::Crash}) {
    all.emplace_back("drum " + std::to_string(static_cast<int>(d)), std::make_shared<DrumVoice>(d));
  }
  for (const auto& [name, instrument] : all) {
    for (std::int64_t gate : {Frames(0.05), Frames(1.5)}) {
      SCOPED_TRACE(name + " held " + std::to_string(gate));
      std::vector<float> sound;
      instrument->Render({110.0, gate, 1.0f, 7}, sound);
      ASSERT_FALSE(sound.empty());
      float peak = 0.0f;
      for (float s : sound)
        peak = std::max(peak, std::fabs(s));
      EXPECT_GT(peak, 0.02f);
      EXPECT_LT(peak, 4.0f);
      // Starts from silence and the last few milliseconds are 50 dB or more below the peak.
      EXPECT_LT(std::fabs(sound.front()), 0.01f * peak);
      float end = 0.0f;
      for (std::size_t i = sound.size() - std::min<std::size_t>(sound.size(), 100);
           i < sound.size(); ++i)
        end = std::max(end, std::fabs(sound[i]));
      EXPECT_LT(end, 0.0032f * peak);
    }
  }
}

}  // namespace
}  // namespace meander::test
