// Two games on one data directory, as a window beside a headless run: game A starts level 1
// stage 2, pauses it (the player's Escape) and is stopped there by the test (as a tab in the
// background), game B clears level 1 stage 1 from start to end, then A goes on, resumes and
// clears stage 2. The store then holds both clears, and the stage B unlocked: A's write did not
// undo B's. A cannot clear before its resume, so the order does not depend on timing.

#include <signal.h>

#include <chrono>
#include <fstream>

#include "platform/store/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/RunMeander.h"

namespace meander::test {
namespace {

TEST(TwoGamesOneStoreTest, AGameThatWasStoppedNeverUndoesWhatAnotherClearedMeanwhile) {
  TempDir data;
  TempDir b;
  const std::string pause = b.File("pause.jsonl");
  std::ofstream(pause) << R"({"frame": 30, "key": "escape"})"
                          "\n"
                       << R"({"frame": 200000, "tap": "btnResume"})"
                          "\n";
  ChildProcess a(Args("--headless --autopilot --level 1 --stage 2 --input " + pause +
                      " --data-dir " + data.path()));
  bool started = false;
  while (auto line = a.ReadLine(60.0)) {
    if (line->find("autopilot: level 1 stage 2") != std::string::npos) {
      started = true;
      break;
    }
  }
  ASSERT_TRUE(started) << a.err();
  ASSERT_EQ(kill(a.pid(), SIGSTOP), 0);
  RunResult other =
      RunMeander("--headless --autopilot --level 1 --stage 1 --data-dir " + data.path(), b);
  ASSERT_EQ(kill(a.pid(), SIGCONT), 0);
  ASSERT_EQ(other.exitCode, 0) << other.err;
  ChildProcess::Exit exit = a.Wait(120.0);
  ASSERT_TRUE(exit.exited && exit.code == 0) << a.err();

  std::ifstream in(data.File(SettingsStore::kFileName));
  SettingsStore::Values stored;
  ASSERT_TRUE(SettingsStore::Parse(std::string(std::istreambuf_iterator<char>(in), {}), stored));
  for (const char* key : {"key_is_stage_cleared_1_in_1", "key_is_stage_cleared_2_in_1",
                          "key_is_stage_unlocked_2_in_1", "key_is_stage_unlocked_3_in_1"}) {
    auto it = stored.find(key);
    ASSERT_NE(it, stored.end()) << key << " was undone";
    EXPECT_EQ(it->second, SettingsStore::Value(1)) << key;
  }
}

}  // namespace
}  // namespace meander::test
