// The meander executable end to end: headless runs, the trace, and bad arguments.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "support/ChildProcess.h"
#include "support/DriverLeaks.h"
#include "support/RunMeander.h"

namespace meander::test {
namespace {

// Runs the built executable as a child process and judges it from outside, by exit code, captured
// output and the files it leaves. Each test makes a temporary directory, passes it to RunMeander
// and points the run's data or trace there, so no state carries over from one test to another. A
// refused command line is expected to exit with 2. LineCount backs the one-line rule by counting
// newline characters, so a message without its closing newline counts as 0.
int LineCount(const std::string& s) {
  int n = 0;
  for (char c : s)
    n += c == '\n' ? 1 : 0;
  return n;
}

TEST(CommandLineTest, AHeadlessRunTracesTheSceneAndTheTimeScale) {
  TempDir dir;
  RunResult r = RunMeander(
      "--headless --frames 120 --data-dir " + dir.File("data") + " --trace " + dir.File("t.jsonl"),
      dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  bool scene = false;
  bool timeScale = false;
  for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
    scene |= line.find("\"event\":\"scene\"") != std::string::npos &&
             line.find("\"name\":\"Top\"") != std::string::npos;
    timeScale |= line.find("\"event\":\"time_scale\"") != std::string::npos;
    EXPECT_EQ(line.front(), '{');
    EXPECT_NE(line.find("\"frame\":"), std::string::npos);
    EXPECT_NE(line.find("\"real\":"), std::string::npos);
  }
  EXPECT_TRUE(scene);
  EXPECT_TRUE(timeScale);
}

TEST(CommandLineTest, BadArgumentsPrintOneLineAndExitWithTwo) {
  TempDir dir;
  const char* cases[] = {
      "--bogus",
      "--frames abc",
      "--frames -1",
      "--seconds",
      "--frame-dt 0",
      "--seed x",
      "--content-dir /nonexistent/meander-dir",
      "--input /nonexistent/script.jsonl",
      "--headless --frames 1 --scene NoSuchScene",
      "--headless --frames 1 --trace /nonexistent/dir/t.jsonl",
      "--headless --frames 1 --level 1",
      "--headless --frames 1 --level 4 --stage 1",
      "--headless --frames 1 --level 1 --stage 17",
      "--headless --frames 1 --level 1 --stage 1 --scene Top",
      // Whole numbers are decimal digits only, within their option's range.
      "--frames 0x10",
      "--frames 1.5",
      "--frames 99999999999999999999",
      "--seed -1",
      "--seed 99999999999999999999999",
      "--headless --frames 1 --level 0x2 --stage 1",
      "--headless --frames 1 --level 1 --stage 4294967306",
      "--headless --autopilot --autopilot-tries +2",
      "--headless --autopilot --autopilot-skill beginner",
      "--headless --autopilot-skill novice",  // without the autopilot
      "--headless --frames 1 --fixed-scale",
      "--scale 0.4",
      "--scale 1.5",
      "--scale 0.8 --fixed-scale",
      "--headless --frames 1 --jobs threads",
      "--headless --frames 1 --jobs",
      // A safe area is four plain distances, top, right, bottom and left.
      "--headless --frames 1 --safe-area 47,0,34",
      "--headless --frames 1 --safe-area 47,0,34,0,0",
      "--headless --frames 1 --safe-area 47,0,-34,0",
      "--headless --frames 1 --safe-area 47,0,nan,0",
      "--headless --frames 1 --safe-area 47,,34,0",
      "--headless --frames 1 --safe-area 1e3,0,0,0",
      "--headless --frames 1 --safe-area 9000,0,0,0",
      // No NaN nor infinity is a length of time or a scale (NaN passed a range check and froze
      // the clock: a run by seconds never ended).
      "--headless --frames 5 --frame-dt nan",
      "--headless --frames 5 --frame-dt -nan",
      "--headless --frames 5 --frame-dt inf",
      "--headless --frames 5 --frame-dt 1e-400",
      "--headless --frames 5 --seconds inf",
      "--headless --frames 5 --seconds nan",
      "--headless --frames 5 --seconds 1e999",
      "--frames 5 --scale nan",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    RunResult r = RunMeander(std::string(args) + " --data-dir " + dir.path(), dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
  }
}

TEST(CommandLineTest, ADataDirThatIsNotADirectoryNorCanBeMadeIsRefused) {
  TempDir dir;
  const std::string file = dir.File("plain-file");
  // The unnamed stream closes at the end of the statement, so the byte is on disk before the child
  // starts.
  std::ofstream(file) << "x";
  // A regular file as parent makes the directory impossible to create whatever the user's
  // permissions. The empty path is written as two quotes, since with nothing there the option
  // would simply lack its value.
  const std::string cases[] = {
      file,                    // exists, but is a file
      file + "/meander",       // under a file
      file + "/deeper/still",  //
      "''",                    // empty
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    RunResult r = RunMeander("--headless --frames 1 --data-dir " + path, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
  }
  // A refusal must leave the file in the way as it was, neither emptied nor replaced by a
  // directory.
  EXPECT_EQ(ReadLines(file), std::vector<std::string>{"x"});
}

TEST(CommandLineTest, AMissingDataDirIsMadeWithItsParentsAndHoldsTheProgress) {
  TempDir dir;
  const std::string data = dir.File("new/data/dir");
  RunResult r = RunMeander("--headless --frames 2 --level 1 --stage 3 --data-dir " + data, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(data));
  // The run stored the stage it opened there.
  bool stored = false;
  for (const std::string& line : ReadLines(data + "/settings.json"))
    stored |= line.find(R"("key_playing_stage": 3)") != std::string::npos;
  EXPECT_TRUE(stored);
}

TEST(CommandLineTest, LeadingZerosDoNotMakeANumberOctal) {
  TempDir dir;
  RunResult r = RunMeander("--headless --frames 2 --level 02 --stage 010 --data-dir " +
                               dir.File("data") + " --trace " + dir.File("t.jsonl"),
                           dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  bool level = false;
  bool stage = false;
  for (const std::string& line : ReadLines(dir.File("t.jsonl"))) {
    level |= line.find(R"("key":"key_playing_level","value":2)") != std::string::npos;
    stage |= line.find(R"("key":"key_playing_stage","value":10)") != std::string::npos;
  }
  EXPECT_TRUE(level);
  EXPECT_TRUE(stage);
}

TEST(CommandLineTest, AStageShortcutNeedsItsLevelFileAndStageRecord) {
  TempDir dir;
  std::string content = dir.File("content");
  std::filesystem::create_directories(content + "/data");
  std::ofstream(content + "/data/level1.json")
      << R"({"stages": [{"stage": 1, "background": "X", "goal": 900},
                        {"stage": 2, "background": "X", "goal": -5},
                        {"stage": 3, "background": "X", "goal": 1550, "mobcar": 1000000000}]})";
  const std::pair<const char*, const char*> cases[] = {
      {"--level 2 --stage 1", "data/level2"},
      {"--level 1 --stage 5", "no stage 5"},
      // Refused for a value outside its meaning, in the one line of a missing stage.
      {"--level 1 --stage 2", "level file data/level1 stage 2: \"goal\" is -5"},
      {"--level 1 --stage 3", "level file data/level1 stage 3: \"mobcar\" is 1000000000"},
  };
  for (auto [args, fragment] : cases) {
    SCOPED_TRACE(args);
    RunResult r = RunMeander(std::string("--headless --frames 1 ") + args + " --content-dir " +
                                 content + " --data-dir " + dir.path(),
                             dir);
    EXPECT_EQ(r.exitCode, 2);
    // One line says why, whatever was warned about the missing files on the way.
    int said = 0;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);)
      said += line.rfind("meander: warning:", 0) != 0 ? 1 : 0;
    EXPECT_EQ(said, 1) << r.err;
    EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
  }
}

TEST(CommandLineTest, VersionAndHelpExitCleanly) {
  TempDir dir;
  RunResult v = RunMeander("--version", dir);
  EXPECT_EQ(v.exitCode, 0);
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test.
  EXPECT_EQ(v.out.rfind("meander ", 0), 0u) << v.out;
  RunResult h = RunMeander("--help", dir);
  EXPECT_EQ(h.exitCode, 0);
  EXPECT_NE(h.out.find("--headless"), std::string::npos);
}

TEST(CommandLineTest, AMalformedInputScriptIsRefusedWithItsLine) {
  TempDir dir;
  // The first line is well formed and the second lacks its value, so the reported number has to
  // come from the line that failed.
  std::ofstream(dir.File("in.jsonl")) << "{\"frame\": 1, \"key\": \"escape\"}\n{\"frame\": }\n";
  RunResult r = RunMeander(
      "--headless --frames 5 --data-dir " + dir.path() + " --input " + dir.File("in.jsonl"), dir);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

// --fixed-scale keeps each level at its own resolution scale, and --stats says which it was.
TEST(CommandLineTest, StatsReportTheResolutionScaleAFixedScaleRunDrewAt) {
  IgnoreGlDriverLeaks();
  // Only the first element names its type; the list takes std::pair<int, const char*> from it, and
  // the other braces convert to that.
  for (const auto& [quality, expected] : {std::pair{0, "0.60"}, {1, "1.00"}, {2, "1.00"}}) {
    SCOPED_TRACE(quality);
    // A new directory for each quality keeps anything one run stores away from the next.
    TempDir dir;
    std::ofstream(dir.File("settings.json")) << R"({"floats": {}, "ints": {"Quality": )" << quality
                                             << R"(}, "meander_settings": 1, "strings": {}})";
    RunResult r = RunMeander(
        "--scene VehicleTest --frames 45 --stats --fixed-scale --data-dir " + dir.path(), dir);
    // Checked before the exit code, so that a machine that can't open a window skips the test
    // instead of failing it. The skip returns from the whole test, leaving the remaining qualities
    // unrun.
    if (NoWindowHere(r)) {
      GTEST_SKIP() << "no window here: " << r.err;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Asking for the same figure as median and lowest shows that the scale never dipped during the
    // run: at quality 0 both must read 0.60.
    EXPECT_NE(r.out.find(std::string("3D scale median ") + expected + ", lowest " + expected),
              std::string::npos)
        << r.out;
  }
}

// Nothing the run writes may land on the player's progress: a trace named after the store
// truncated it before it was opened, and all progress was then set aside as corrupt.
TEST(CommandLineTest, AnOutputNamingTheStoreOrInsideTheDataDirIsRefusedAndTheStoreKept) {
  TempDir dir;
  const std::string data = dir.File("data");
  const std::string elsewhere = dir.File("synced");
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(elsewhere);
  // The store is a link to a file elsewhere, as a synced folder would have it.
  const std::string target = elsewhere + "/progress.json";
  const std::string store = R"({"floats": {}, "ints": {"key_is_stage_cleared_1_in_1": 1},)"
                            R"( "meander_settings": 1, "strings": {}})";
  std::ofstream(target) << store;
  std::filesystem::create_symlink(target, data + "/settings.json");
  std::filesystem::create_symlink(data + "/settings.json", dir.File("link-to-store"));
  const std::string cases[] = {
      "--headless --frames 5 --trace " + data + "/settings.json",
      "--headless --frames 5 --trace " + data + "/t.jsonl",
      "--headless --frames 5 --trace " + data,
      "--headless --frames 5 --trace " + data + "/../data/sub/t.jsonl",
      "--headless --frames 5 --trace " + dir.File("link-to-store"),
      "--headless --frames 5 --trace " + target,
      "--headless --frames 5 --trace " + target + ".bak",
      "--export-sounds " + data,
      "--export-sounds " + data + "/sounds",
      "--scene VehicleTest --screenshot " + data + "/shot.png --at-frame 2",
      "--scene VehicleTest --screenshot " + target + " --at-frame 2",
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    RunResult r = RunMeander(args + " --data-dir " + data, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(data + "/settings.json"));
    EXPECT_EQ(ReadLines(target), std::vector<std::string>{store});
  }
  // Beside the data directory, all is well.
  RunResult r = RunMeander(
      "--headless --frames 5 --trace " + dir.File("t.jsonl") + " --data-dir " + data, dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// A FIFO read waits for a writer for ever, a device such as /dev/zero never ends: special files
// are refused before a byte is read, and so is a trace FIFO nobody reads. A store that is a
// FIFO is never read either, but the game starts (from defaults) and says so once.
TEST(CommandLineTest, SpecialFilesAreRefusedBeforeAnyReadAndNothingHangs) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string big = dir.File("big.jsonl");
  {
    // A regular file over the script's cap, sparse: refused by its size, before it is read.
    std::ofstream out(big, std::ios::binary);
    out.seekp((17 << 20) - 1);
    out.put('\n');
  }
  struct Case {
    std::string args;
    int exitCode;
    const char* said;
  };
  const std::string data = dir.File("data");
  const Case cases[] = {
      {"--headless --frames 5 --input " + fifo, 2, "FIFO"},
      {"--headless --frames 5 --input /dev/zero", 2, "device"},
      {"--headless --frames 5 --input " + big, 2, "too large"},
      {"--headless --frames 5 --trace " + fifo, 2, "FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ChildProcess game(Args(c.args + " --data-dir " + data));
    ChildProcess::Exit exit = game.Wait(20.0);
    ASSERT_FALSE(exit.hung) << "the start hung";
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, c.exitCode) << game.err();
    EXPECT_EQ(LineCount(game.err()), 1) << game.err();
    EXPECT_NE(game.err().find(c.said), std::string::npos) << game.err();
  }
  const std::string fifoData = dir.File("fifo-data");
  std::filesystem::create_directories(fifoData);
  ASSERT_EQ(mkfifo((fifoData + "/settings.json").c_str(), 0644), 0);
  ChildProcess game(Args("--headless --frames 30 --level 1 --stage 1 --data-dir " + fifoData));
  ChildProcess::Exit exit = game.Wait(20.0);
  ASSERT_FALSE(exit.hung) << "the start hung on the store";
  EXPECT_TRUE(exit.exited && exit.code == 0) << game.err();
  int errors = 0;
  for (std::size_t p = game.err().find(": error: "); p != std::string::npos;
       p = game.err().find(": error: ", p + 1)) {
    ++errors;
  }
  EXPECT_EQ(errors, 1) << game.err();
  EXPECT_NE(game.err().find("a FIFO"), std::string::npos) << game.err();
}

// A script that taps for hundreds of thousands of frames at something that is not there: the
// first few refusals are told, the rest counted and summed up at the end.
TEST(CommandLineTest, RefusedTapsAreToldAFewTimesAndThenCounted) {
  TempDir dir;
  constexpr int kTaps = 20000;
  {
    std::ofstream script(dir.File("taps.jsonl"));
    for (int frame = 1; frame <= kTaps; ++frame)
      script << R"({"frame":)" << frame << R"(,"tap":"btnNowhere"})"
             << "\n";
  }
  RunResult r = RunMeander("--headless --frames " + std::to_string(kTaps + 5) + " --input " +
                               dir.File("taps.jsonl") + " --data-dir " + dir.File("data"),
                           dir);
  ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
  int told = 0;
  for (std::size_t p = r.err.find("tap on \"btnNowhere\""); p != std::string::npos;
       p = r.err.find("tap on \"btnNowhere\"", p + 1)) {
    ++told;
  }
  EXPECT_EQ(told, 5);
  EXPECT_NE(r.err.find(std::to_string(kTaps) + " refused taps in all, " +
                       std::to_string(kTaps - 5) + " of them not shown"),
            std::string::npos)
      << r.err.substr(0, 2000);
  EXPECT_LT(LineCount(r.err), 20);
}

}  // namespace
}  // namespace meander::test
