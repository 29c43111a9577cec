#pragma once
// The command line of the `meander` executable.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace meander {

struct Options {
  bool headless = false;
  std::string scene;              // empty: the title scene
  std::optional<long> frames;     // stop after this many frames
  std::optional<double> seconds;  // stop after this many real seconds
  double frameDt = 1.0 / 60.0;    // headless frame length in real seconds
  std::optional<std::uint64_t> seed;
  std::string dataDir;     // empty: the user's data directory
  std::string contentDir;  // empty: next to the binary, else the source tree
  std::string tracePath;
  std::string inputPath;                  // scripted input (JSON lines)
  bool autopilot = false;                 // the autopilot drives and taps
  std::optional<int> autopilotStages;     // end after this many cleared stages (0: never)
  std::optional<int> autopilotTries;      // end once a stage is lost this many times in a row
  std::string autopilotSkill = "expert";  // "expert" or "novice"
  std::optional<int> level;               // with stage: open this stage as the title page would
  std::optional<int> stage;
  std::string ads;  // "fill", "nofill", "off", or a fault; empty: configuration, else by window
  std::string exportSoundsDir;  // write the game's clips as WAV files here and exit
  std::string screenshotPath;   // write a PNG of frame `atFrame` of a window run and exit
  long atFrame = 1;
  int windowWidth = 450;  // window size in window units (--size WxH); headless, the screen's
  int windowHeight = 975;
  // --safe-area T,R,B,L: a notch and a home indicator to pretend to, in window units (headless,
  // screen pixels): how far the safe area lies inside the top, right, bottom and left edges
  std::array<float, 4> safeArea{};
  bool stats = false;          // print frame-time, start-up and memory figures at the end
  bool clearOnly = false;      // each frame only clears and shows the window (a yardstick)
  bool fixedScale = false;     // draw the 3D scene at the quality level's own scale, ungoverned
  std::optional<float> scale;  // draw the 3D scene at this step of the level's range, ungoverned
  std::string jobs;  // "threaded" or "main-thread": how background work runs; empty: the build's
};

/// Outcome of parsing: run with the options, or exit at once with `exitCode`.
struct ParseResult {
  std::optional<Options> options;
  int exitCode = 0;
};

/// Parses argv. --help and --version print and return exit code 0; a bad argument prints one
/// line on stderr and returns exit code 2. A --data-dir that does not exist yet is made, with its
/// parents; one that is not a directory or cannot be made is a bad argument, and so is an output
/// (--trace, --export-sounds, --screenshot) that is the progress store or lies inside the data
/// directory, and a number that is NaN or infinite.
ParseResult ParseCommandLine(int argc, char** argv);

/// The version printed by --version.
const char* Version();

}  // namespace meander
