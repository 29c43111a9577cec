// The run's phase through what a stage goes through: the start, the holds of the cut-in, the
// pause panel, a full-screen ad and the end screens in every order they can overlap, the end won
// or lost, and a stage left unplayed; and the speed each step leaves.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/time/Time.h"
#include "play/StageRun.h"
#include "state/RunControl.h"
#include "state/TimeScale.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

using Phase = StageRun::Phase;
using Holder = RunControl::Holder;

// The calls a test can make on a run, as plain values, so that a table row can spell out a
// sequence. Apply turns each value into the matching StageRun call, and a row then differs from
// its neighbours only in data.
enum class Op { BeginPlay, Hold, LetGo, Win, Lose, Leave, SlowToNormal };
// One step of a sequence. Apply reads who just for Hold and LetGo; the default fills the field for
// the other steps, where it means nothing.
struct Do {
  Op op;
  Holder who = Holder::CutIn;
};
constexpr Do kBegin{Op::BeginPlay};
constexpr Do kWin{Op::Win};
constexpr Do kLose{Op::Lose};
constexpr Do kLeave{Op::Leave};
constexpr Do kSlow{Op::SlowToNormal};
// Hold and LetGo build a step and touch no run; nothing is frozen until Apply gets the result.
constexpr Do Hold(Holder who) {
  return {Op::Hold, who};
}
constexpr Do LetGo(Holder who) {
  return {Op::LetGo, who};
}
constexpr Holder kCutIn = Holder::CutIn;
constexpr Holder kPause = Holder::PausePanel;
constexpr Holder kAd = Holder::FullScreenAd;
constexpr Holder kEnd = Holder::EndScreens;

// The switch has no default and names each Op, so a new Op needs its own case here or its step
// would silently do nothing. Win and Lose share MarkEnded, told apart by its flag.
void Apply(StageRun& run, Do step) {
  switch (step.op) {
    case Op::BeginPlay:
      run.BeginPlay();
      break;
    case Op::Hold:
      run.Freeze(step.who);
      break;
    case Op::LetGo:
      run.Unfreeze(step.who);
      break;
    case Op::Win:
      run.MarkEnded(true);
      break;
    case Op::Lose:
      run.MarkEnded(false);
      break;
    case Op::Leave:
      run.Leave();
      break;
    case Op::SlowToNormal:
      run.SlowToNormal();
      break;
  }
}

// Holds one run at a time, and lets a test swap it for a new one between table rows or orderings.
class StageRunTest : public WorldTest {
 protected:
  // run is already null here, since member initialisers go before the constructor's body, so the
  // first Fresh finds nothing to destroy.
  StageRunTest() { Fresh(); }
  void Fresh() {
    if (run) scene().Destroy(&run->gameObject());
    // The time scale is static and outlasts the run: a row that ends held at 0 would otherwise
    // hand that 0 to the next one. This puts back the playing speed, the 2.0 that the row without
    // steps expects.
    TimeScale::Play();
    run = scene().CreateObject("StageRun")->AddComponent<StageRun>();
  }
  StageRun* run = nullptr;
};

// Each row starts on a new run and is judged after its last step only, so a state in between needs
// a shorter row of its own.
TEST_F(StageRunTest, EachStepLeavesThePhaseAndTheSpeedItShould) {
  struct Case {
    const char* name;
    std::vector<Do> steps;
    Phase phase;
    float timeScale;
  };
  // A release gives back the speed from before the hold, not a fixed one: begin, lose, slow, ad
  // on, ad off goes 2, 2, 1, 0, 1, while the same row without the slowing ends at 2. Slowing under
  // a hold leaves the 0 alone.
  const Case cases[] = {
      {"a new run is starting at the playing speed", {}, Phase::Starting, 2.0f},
      {"the start sequence ends", {kBegin}, Phase::Playing, 2.0f},
      {"a pause during the start sequence", {Hold(kPause)}, Phase::Starting, 0.0f},
      {"a resume goes back to the start sequence",
       {Hold(kPause), LetGo(kPause)},
       Phase::Starting,
       2.0f},
      {"a cut-in during play", {kBegin, Hold(kCutIn)}, Phase::Playing, 0.0f},
      {"the cut-in ends", {kBegin, Hold(kCutIn), LetGo(kCutIn)}, Phase::Playing, 2.0f},
      {"a Resume during a cut-in leaves the cut-in holding",
       {kBegin, Hold(kCutIn), Hold(kPause), LetGo(kPause)},
       Phase::Playing,
       0.0f},
      {"... and play goes on once the cut-in is over",
       {kBegin, Hold(kCutIn), Hold(kPause), LetGo(kPause), LetGo(kCutIn)},
       Phase::Playing,
       2.0f},
      {"an ad closing over the pause panel leaves it paused",
       {kBegin, Hold(kPause), Hold(kAd), LetGo(kAd)},
       Phase::Playing,
       0.0f},
      {"a pause opened under an ad outlasts it",
       {kBegin, Hold(kAd), Hold(kPause), LetGo(kAd)},
       Phase::Playing,
       0.0f},
      {"the cut-in ending under an ad leaves the ad holding",
       {kBegin, Hold(kCutIn), Hold(kAd), LetGo(kCutIn)},
       Phase::Playing,
       0.0f},
      {"the pause panel opened twice lets go at its one resume",
       {kBegin, Hold(kPause), Hold(kPause), LetGo(kPause)},
       Phase::Playing,
       2.0f},
      {"letting go of what never held changes nothing",
       {kBegin, Hold(kCutIn), LetGo(kAd), LetGo(kPause)},
       Phase::Playing,
       0.0f},
      {"the start sequence ends under an ad: its close comes back to play",
       {Hold(kAd), kBegin, LetGo(kAd)},
       Phase::Playing,
       2.0f},
      {"a win", {kBegin, kWin}, Phase::Won, 2.0f},
      {"a loss", {kBegin, kLose}, Phase::Lost, 2.0f},
      {"the first ending holds", {kBegin, kLose, kWin}, Phase::Lost, 2.0f},
      {"a win then the goal's loss changes nothing", {kWin, kLose}, Phase::Won, 2.0f},
      {"the end sequence slows to normal", {kBegin, kWin, kSlow}, Phase::Won, 1.0f},
      {"the end screens hold the clock, the run stays ended",
       {kBegin, kWin, kSlow, Hold(kEnd)},
       Phase::Won,
       0.0f},
      {"an ad in the end sequence gives it back its normal speed",
       {kBegin, kLose, kSlow, Hold(kAd), LetGo(kAd)},
       Phase::Lost,
       1.0f},
      {"an ad early in the end sequence gives it back the playing speed",
       {kBegin, kLose, Hold(kAd), LetGo(kAd)},
       Phase::Lost,
       2.0f},
      {"an ad closing over the end screens does not bring play back",
       {kBegin, kLose, kSlow, Hold(kEnd), Hold(kAd), LetGo(kAd)},
       Phase::Lost,
       0.0f},
      {"ended while held", {kBegin, Hold(kCutIn), kLose}, Phase::Lost, 0.0f},
      {"the end sequence slows nothing behind an open pause panel",
       {kBegin, Hold(kPause), kLose, kSlow},
       Phase::Lost,
       0.0f},
      {"a stage without a course is left", {kLeave}, Phase::Left, 2.0f},
      {"leaving after the end keeps the ending", {kWin, kLeave}, Phase::Won, 2.0f},
      {"no play begins after the end", {kLose, kBegin}, Phase::Lost, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (Do s : c.steps)
      Apply(*run, s);
    // Compared by name so that a failure prints words instead of enum numbers.
    EXPECT_STREQ(StageRun::PhaseName(run->phase()), StageRun::PhaseName(c.phase));
    // Exact comparison is fine, as 0, 1 and 2 have exact float values.
    EXPECT_EQ(Time::timeScale(), c.timeScale);
    // Left counts as ended too, though nobody won or lost.
    const bool ended = c.phase == Phase::Won || c.phase == Phase::Lost || c.phase == Phase::Left;
    EXPECT_EQ(run->HasEnded(), ended);
    // Being in play takes both the phase and a moving clock: a cut-in leaves the phase at Playing
    // with a speed of 0, and that is not in play.
    EXPECT_EQ(run->IsInPlay(), c.phase == Phase::Playing && c.timeScale > 0.0f);
  }
}

TEST_F(StageRunTest, TimeRunsOnlyOnceTheLastHolderLetsGoInEveryOrder) {
  // Every order in which the four can take hold and let go, each letting go after it took hold:
  // after every step the game stands still exactly while one of them still holds it.
  const std::array<Holder, 4> holders = {kCutIn, kPause, kAd, kEnd};
  // Must start in ascending order: next_permutation climbs from there and returns false after the
  // last ordering, so a later start would skip some.
  std::vector<int> events = {0, 1, 2, 3, 4, 5, 6, 7};  // i < 4: holder i holds; else i - 4 goes
  int orders = 0;
  do {
    bool valid = true;
    // An ordering is dropped as soon as one holder would let go before it took hold.
    for (int h = 0; h < 4 && valid; ++h) {
      const auto hold = std::find(events.begin(), events.end(), h);
      valid = hold < std::find(events.begin(), events.end(), h + 4);
    }
    // In a do-while, continue jumps to the condition, so the next permutation is still made.
    if (!valid) continue;
    ++orders;
    Fresh();
    run->BeginPlay();
    std::array<bool, 4> held{};
    std::string order;
    for (int e : events) {
      // Event 6, for example, is holder 2 letting go: 6 % 4 is 2, and 6 is not below 4.
      const int h = e % 4;
      const bool holds = e < 4;
      held[static_cast<std::size_t>(h)] = holds;
      Apply(*run, holds ? Hold(holders[static_cast<std::size_t>(h)])
                        : LetGo(holders[static_cast<std::size_t>(h)]));
      // The trail so far, such as "+0 +1 -0 ", is printed by a failed check to show which ordering
      // broke and at which step.
      order += (holds ? "+" : "-") + std::to_string(h) + " ";
      const bool any = std::find(held.begin(), held.end(), true) != held.end();
      ASSERT_EQ(Time::timeScale(), any ? 0.0f : 2.0f) << order;
      ASSERT_EQ(run->IsFrozen(), any) << order;
      // Each holder is asked by itself, since mixing up two of them could still give the right
      // overall answer.
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(run->IsHeldBy(holders[static_cast<std::size_t>(k)]),
                  held[static_cast<std::size_t>(k)])
            << order;
      }
    }
  } while (std::next_permutation(events.begin(), events.end()));
  // Without this count, a filter that rejected too much would let the test pass with little or
  // nothing checked.
  EXPECT_EQ(orders, 2520);  // 8! / 2^4: the table really went through them all
}

TEST_F(StageRunTest, TheCarsAndTheMenuSeeTheRunThroughItsControl) {
  // The cars and the menu find the run as RunControl; a scene without one (the title, the garage)
  // has none.
  EXPECT_EQ(scene().FindFirst<RunControl>(), run);
  // The calls below go through the base type, as they do for code that knows only RunControl.
  RunControl& hooks = *run;
  // BeginPlay was not called, so the run goes straight from Starting to Lost.
  hooks.EndRun(false);  // no end-of-run sequence in this scene: the run still ends
  EXPECT_TRUE(hooks.HasEnded());
  // Both calls come after the end, and the phase checked last shows that neither undoes the loss.
  hooks.RequestCutIn();  // no play screen, no countdown: nothing to pass on, nothing breaks
  hooks.TrafficWrecked();
  EXPECT_EQ(run->phase(), Phase::Lost);
}

}  // namespace
}  // namespace meander::test
