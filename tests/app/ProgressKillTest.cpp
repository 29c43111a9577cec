// Saved progress against kills: a headless game, with the autopilot playing from the title
// stage after stage, is killed with SIGKILL fifty times in a row at random moments (start-up,
// the title's page transitions, play, the end screens, the moment the next stage is stored and
// its scene loads), each run going on from the same data directory. After every kill the store
// file reads as a store (never kept aside as corrupt) and no cleared or unlocked stage is lost.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

namespace fs = std::filesystem;

struct Moment {
  const char* name;
  const char* after;  // the log line the kill waits for (none: from the start)
  int minMs;          // then a random delay in [minMs, maxMs]
  int maxMs;
};

const Moment kMoments[] = {
    {"start-up", nullptr, 0, 30},
    {"title", "autopilot: tap btnStart", 0, 40},
    {"play", "autopilot: level ", 10, 150},
    {"end screens", "game over display", 0, 40},
    {"next stage", "autopilot: tap btnNext", 0, 3},
};

/// The stages stored as cleared or unlocked.
std::set<std::string> Progress(const SettingsStore::Values& values) {
  std::set<std::string> out;
  for (const auto& [key, value] : values) {
    const bool progress =
        key.rfind("key_is_stage_cleared_", 0) == 0 || key.rfind("key_is_stage_unlocked_", 0) == 0;
    const int* v = std::get_if<int>(&value);
    if (progress && v && *v == 1) out.insert(key);
  }
  return out;
}

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TEST(ProgressKillTest, FiftyKillsAtRandomMomentsNeverLoseOrTearTheProgress) {
  TempDir data;
  std::mt19937 random(2024);
  std::set<std::string> before;
  int killed = 0;
  int clearedBefore = 0;
  for (int run = 0; run < 50; ++run) {
    const Moment& moment = kMoments[run % std::size(kMoments)];
    SCOPED_TRACE("run " + std::to_string(run) + ", killed at " + moment.name);
    ChildProcess game(
        Args("--headless --autopilot --autopilot-stages 48 --autopilot-tries 5 "
             "--seed " +
             std::to_string(run + 1) + " --data-dir " + data.path()));
    if (moment.after) {
      const double deadline = Seconds() + 60.0;
      while (Seconds() < deadline) {
        auto line = game.ReadLine(deadline - Seconds());
        if (!line || line->find(moment.after) != std::string::npos) break;
      }
    }
    std::uniform_int_distribution<int> delay(moment.minMs, moment.maxMs);
    const double killAt = Seconds() + delay(random) / 1000.0;
    while (Seconds() < killAt)
      game.ReadLine(killAt - Seconds());
    game.Kill();
    ChildProcess::Exit exit = game.Wait(30.0);
    ASSERT_FALSE(exit.hung);
    killed += exit.signal == SIGKILL ? 1 : 0;

    // The file the next start reads: a store, never torn.
    for (const auto& entry : fs::directory_iterator(data.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
          << entry.path();
    }
    const std::string file = data.File(SettingsStore::kFileName);
    SettingsStore::Values values;
    if (fs::exists(file)) {
      std::ifstream in(file, std::ios::binary);
      const std::string text(std::istreambuf_iterator<char>(in), {});
      std::vector<SettingsStore::Dropped> dropped;
      ASSERT_TRUE(SettingsStore::Parse(text, values, &dropped))
          << "torn store after run " << run << ":\n"
          << text;
      // Every entry the game wrote reads back as what it was.
      EXPECT_TRUE(dropped.empty()) << dropped.front().section << " " << dropped.front().key;
    }
    const std::set<std::string> after = Progress(values);
    for (const std::string& key : before)
      EXPECT_TRUE(after.count(key)) << key << " was lost";
    clearedBefore = static_cast<int>(before.size());
    before = after;
  }
  EXPECT_GE(killed, 45) << "runs that ended before their kill do not test it";
  // The runs did make progress for the kills to threaten: the title, then several clears.
  EXPECT_GE(before.size(), 8u);
  RecordProperty("progress_keys", static_cast<int>(before.size()));
  RecordProperty("progress_keys_before_last_run", clearedBefore);

  // And the game itself takes the store as it is.
  LogCapture logs;
  ASSERT_TRUE(SettingsStore::Open(data.path()));
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
  EXPECT_EQ(Progress(SettingsStore::values()), before);
  SettingsStore::OpenInMemory();
}

}  // namespace
}  // namespace meander::test
