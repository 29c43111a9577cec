// The meander executable end to end: headless runs, the trace, and bad arguments.

#include <filesystem>
#include <fstream>
#include <utility>

#include "support/DriverLeaks.h"
#include "support/RunMeander.h"

namespace meander::test {
namespace {

int LineCount(const std::string& s) {
  int n = 0;
  for (char c : s)
    n += c == '\n' ? 1 : 0;
  return n;
}

TEST(CommandLineTest, AHeadlessRunTracesTheSceneAndTheTimeScale) {
  TempDir dir;
  RunResult r = RunMeander(
      "--headless --frames 120 --data-dir " + dir.path() + " --trace " + dir.File("t.jsonl"), dir);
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
  std::ofstream(file) << "x";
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
  RunResult r = RunMeander("--headless --frames 2 --level 02 --stage 010 --data-dir " + dir.path() +
                               " --trace " + dir.File("t.jsonl"),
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
      << R"({"stages": [{"stage": 1, "background": "X"}]})";
  const std::pair<const char*, const char*> cases[] = {
      {"--level 2 --stage 1", "data/level2"},
      {"--level 1 --stage 5", "no stage 5"},
  };
  for (auto [args, fragment] : cases) {
    SCOPED_TRACE(args);
    RunResult r = RunMeander(std::string("--headless --frames 1 ") + args + " --content-dir " +
                                 content + " --data-dir " + dir.path(),
                             dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
  }
}

TEST(CommandLineTest, VersionAndHelpExitCleanly) {
  TempDir dir;
  RunResult v = RunMeander("--version", dir);
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_EQ(v.out.rfind("meander ", 0), 0u) << v.out;
  RunResult h = RunMeander("--help", dir);
  EXPECT_EQ(h.exitCode, 0);
  EXPECT_NE(h.out.find("--headless"), std::string::npos);
}

TEST(CommandLineTest, AMalformedInputScriptIsRefusedWithItsLine) {
  TempDir dir;
  std::ofstream(dir.File("in.jsonl")) << "{\"frame\": 1, \"key\": \"escape\"}\n{\"frame\": }\n";
  RunResult r = RunMeander(
      "--headless --frames 5 --data-dir " + dir.path() + " --input " + dir.File("in.jsonl"), dir);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

// --fixed-scale keeps each level at its own resolution scale, and --stats says which it was.
TEST(CommandLineTest, StatsReportTheResolutionScaleAFixedScaleRunDrewAt) {
  IgnoreGlDriverLeaks();
  for (const auto& [quality, expected] : {std::pair{0, "0.60"}, {1, "1.00"}, {2, "1.00"}}) {
    SCOPED_TRACE(quality);
    TempDir dir;
    std::ofstream(dir.File("settings.json")) << R"({"floats": {}, "ints": {"Quality": )" << quality
                                             << R"(}, "meander_settings": 1, "strings": {}})";
    RunResult r = RunMeander(
        "--scene VehicleTest --frames 45 --stats --fixed-scale --data-dir " + dir.path(), dir);
    if (NoWindowHere(r)) {
      GTEST_SKIP() << "no window here: " << r.err;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("3D scale median ") + expected + ", lowest " + expected),
              std::string::npos)
        << r.out;
  }
}

}  // namespace
}  // namespace meander::test
