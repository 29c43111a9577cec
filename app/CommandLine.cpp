/*
 * Declares the program's options with CLI11, checks the text given for them and returns either a
 * filled set of options or an exit code. The helpers before the parser are mostly validators that
 * CLI11 runs on an option's text: an empty result accepts it, any other is the message that
 * refuses it. Values collect in one local set of options, which is handed out only when every step
 * has passed. What changes the disk or needs several options together waits until parsing is over:
 * the data directory is made, the output paths are compared with it, and then size and insets
 * become numbers.
 */
#include "CommandLine.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>

#include "platform/resources/RegularFile.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Host.h"

namespace meander {

const char* Version() {
  return MEANDER_VERSION;
}

namespace {

// A finite number within [min, max]. CLI11's own range checks let NaN through
// (every comparison with it is false: a "--frame-dt nan" froze the clock) and print the whole
// double range; infinities and NaN are no lengths of time nor scales, so they are refused here.
CLI::Validator FiniteNumber(double min, double max, std::string expected) {
  // The limits and the wording are captured by value, because CLI11 runs the lambda during
  // parsing, long after this call has returned.
  return CLI::Validator(
      [min, max, expected](std::string& s) -> std::string {
        // strtod, as the web's standard library has no from_chars for doubles; the game runs in
        // the "C" locale, so the point is a point.
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so a value left by
        // an earlier call would refuse a good number.
        errno = 0;
        // strtod skips leading white space, so " 5" would pass. Such text and empty text become
        // NaN without a call, which also leaves `end` null.
        const double v = s.empty() || std::isspace(static_cast<unsigned char>(s.front()))
                             ? std::nan("")
                             : std::strtod(s.c_str(), &end);
        // The whole text must have been used: "1.5s" stops at the "s" and is refused. "1e999"
        // overflows, sets errno and is refused too.
        if (errno == 0 && end == s.c_str() + s.size() && std::isfinite(v) && v >= min && v <= max) {
          return {};
        }
        return "expected " + expected + ", got \"" + s + "\"";
      },
      "NUMBER");
}

// The upper limit is the largest finite double, so it cuts off nothing but infinity.
CLI::Validator NonNegative() {
  return FiniteNumber(0.0, std::numeric_limits<double>::max(), "a number of 0 or more");
}

// CLI11 reads whole numbers in base 0, so "010" would be eight and "0x2" two, and values past the
// type's range wrap. Counts, seeds, levels and stages are written in decimal: accept only digits,
// and hand on the number without leading zeros so the conversion after this cannot misread it.
CLI::Validator WholeNumber(std::uint64_t max = std::numeric_limits<int>::max()) {
  // This validator changes the text it is given, so it has to be attached with transform();
  // check() would drop the rewritten number.
  return CLI::Validator(
      [max](std::string& s) -> std::string {
        std::uint64_t v = 0;
        const char* end = s.data() + s.size();
        // Testing the characters first keeps out signs, spaces and a "0x" prefix, so a failure
        // further down can only mean that the number is too big.
        const bool digits = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
        if (digits) {
          auto [ptr, ec] = std::from_chars(s.data(), end, v);
          // from_chars reports a value beyond 64 bits through `ec`, and `max` then applies the
          // narrower range of the option's own type. With the default limit 2147483647 passes and
          // 2147483648 is too large.
          if (ec == std::errc() && ptr == end && v <= max) {
            // "010" is read as ten and goes on as "10", and "000" as "0".
            s = std::to_string(v);
            return {};
          }
          return "\"" + s + "\" is too large";
        }
        return "expected a whole number of 0 or more, got \"" + s + "\"";
      },
      "UINT");
}

// Reads text such as "450x975". `width` and `height` are written only on success, so a caller's
// defaults survive a refusal.
bool ParseSize(const std::string& s, int& width, int& height) {
  const auto x = s.find_first_of("xX");
  // Both sides need at least one character: "x975" and "450x" end here.
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  try {
    std::size_t usedW = 0, usedH = 0;
    const int w = std::stoi(s.substr(0, x), &usedW);
    const int h = std::stoi(s.substr(x + 1), &usedH);
    // stoi stops quietly at the first character it cannot use, so the counts must match the
    // lengths of both parts. In "450x975x2" the second part has 5 characters but stoi uses 3.
    if (usedW != x || usedH != s.size() - x - 1 || w < 64 || h < 64 || w > 8192 || h > 8192) {
      return false;
    }
    width = w;
    height = h;
    return true;
  } catch (const std::exception&) {
    // stoi throws when a part has no number or one too big for an int; both count as a bad size.
    return false;
  }
}

// The numbers are thrown away here. The text is stored as it is and parsed again once the whole
// line is accepted.
CLI::Validator SizeValidator() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        int w = 0, h = 0;
        if (ParseSize(s, w, h)) return {};
        return "expected WIDTHxHEIGHT with each side from 64 to 8192, got \"" + s + "\"";
      },
      "WxH");
}

// Four distances from 0 to 8192 separated by commas, in the order top, right, bottom, left.
bool ParseInsets(const std::string& s, std::array<float, 4>& out) {
  // Filled first and copied to `out` at the end, so a bad fourth number does not leave three new
  // ones behind.
  std::array<float, 4> v{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::size_t comma = s.find(',', start);
    // A comma must follow each of the first three parts and none may follow the fourth. "1,2,3"
    // fails at the third part, where the comma is missing, and "1,2,3,4,5" at the fourth, where
    // there is one too many.
    if ((comma == std::string::npos) != (i + 1 == v.size())) return false;
    const std::string part = s.substr(start, comma == std::string::npos ? comma : comma - start);
    // Plain decimals only: no signs, exponents, "inf" or "nan".
    if (part.empty() || part.find_first_not_of("0123456789.") != std::string::npos) return false;
    try {
      std::size_t used = 0;
      v[i] = std::stof(part, &used);
      // The character test lets several points through, but stof uses only "1.2" of "1.2.3", so
      // the count differs and the text is refused. A lone "." makes stof throw.
      if (used != part.size() || !(v[i] >= 0.0f && v[i] <= 8192.0f)) return false;
    } catch (const std::exception&) {
      return false;
    }
    // After the last part `comma` is npos and this wraps round to 0, which is harmless as the loop
    // ends there.
    start = comma + 1;
  }
  out = v;
  return true;
}

CLI::Validator InsetsValidator() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        std::array<float, 4> v{};
        if (ParseInsets(s, v)) return {};
        return "expected TOP,RIGHT,BOTTOM,LEFT, four numbers from 0 to 8192, got \"" + s + "\"";
      },
      "T,R,B,L");
}

// Like `mkdir -p`: the directory and its parents, so a fresh data directory can be named.
bool MakeDirectory(const std::string& dir, std::string& error) {
  if (dir.empty()) {
    error = "expected a directory, got an empty path";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A second error code for the probes, so that `ec` still holds the reason the directory could
  // not be made.
  std::error_code probe;
  // The state of the disk decides, not `ec`: a directory that was already there is as good as a
  // new one.
  if (std::filesystem::is_directory(dir, probe)) return true;
  if (std::filesystem::exists(dir, probe)) {
    error = "\"" + dir + "\" is not a directory";
  } else {
    error = "cannot make directory \"" + dir +
            "\": " + (ec ? ec.message() : std::string("unknown error"));
  }
  return false;
}

// Why `path`, which the run writes, may not be written: it is the store (or one of its files)
// or lies inside the data directory `dataDir`, where a trace named "settings.json" would
// truncate the player's progress before it is read; or it names something that is no file.
// Empty when it may.
std::string WhyNotWritable(const std::string& path, const std::string& dataDir, bool fileOnly) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // weakly_canonical resolves the part of a path that exists and tidies the rest, so files that
  // are yet to be made can be compared as well.
  const fs::path data = fs::weakly_canonical(dataDir, ec);
  const fs::path out = fs::weakly_canonical(RegularFile::FollowLinks(path), ec);
  // The store may itself be a link. Its target is what must be kept, so links are followed on both
  // sides of the comparison.
  const fs::path store = fs::weakly_canonical(
      RegularFile::FollowLinks((data / SettingsStore::kFileName).string()), ec);
  // The dot limits the match to names that extend the store's own. For a store called
  // "settings.json", "settings.json.tmp" beside it is refused, while "settings.jsonl" is not
  // caught by this test.
  const std::string storeName = store.filename().string() + ".";
  if (out == store || (out.parent_path() == store.parent_path() &&
                       out.filename().string().rfind(storeName, 0) == 0)) {
    return "\"" + path + "\" is the progress store";
  }
  // Purely a comparison of path parts. With data in /a/data, /a/data/x/y gives "x/y" and is
  // inside, /a/z gives "../z" and is outside, and the directory itself gives "." and counts as
  // inside.
  const fs::path inside = out.lexically_relative(data);
  if (!inside.empty() && *inside.begin() != "..") {
    return "\"" + path + "\" is inside the data directory \"" + dataDir +
           "\", where the progress is kept";
  }
  if (fileOnly) {
    if (const char* kind = RegularFile::SpecialKind(path)) {
      return "\"" + path + "\" is " + kind + ", not a file";
    }
  }
  return {};
}

}  // namespace

// CLI11 keeps references to the fields of `o` and to the local strings, so they must outlive the
// parse. Declarations come first, then the parse, then the checks across options.
ParseResult ParseCommandLine(int argc, char** argv) {
  Options o;
  CLI::App app{
      "meander: an arcade driving game. Without options it opens the title page in a "
      "window.",
      "meander"};
  app.set_version_flag("--version", std::string("meander ") + Version());
  app.add_flag("--headless", o.headless, "Run without a window or audio device");
  app.add_option("--scene", o.scene, "Open this scene instead of the title page");
  // transform() passes the rewritten digits on to the conversion, which check() would not do.
  app.add_option("--frames", o.frames, "Stop after N frames")
      ->transform(WholeNumber(std::numeric_limits<long>::max()));
  app.add_option("--seconds", o.seconds, "Stop after S real seconds")->check(NonNegative());
  app.add_option("--frame-dt", o.frameDt, "Length of a headless frame in real seconds")
      ->check(FiniteNumber(1e-4, 1.0, "a number from 0.0001 to 1"));
  app.add_option("--seed", o.seed, "Seed of the game's random generator")
      ->transform(WholeNumber(std::numeric_limits<std::uint64_t>::max()));
  // Kept so that its count can be asked after parsing: that tells an empty path given on the line,
  // which is an error, from no option at all.
  auto* dataDir =
      app.add_option("--data-dir", o.dataDir, "Directory of the saved progress (made if missing)");
  app.add_option("--content-dir", o.contentDir, "Directory holding the game's data/ folder")
      ->check(CLI::ExistingDirectory);
  app.add_option("--trace", o.tracePath, "Write events as JSON lines to FILE");
  app.add_option("--input", o.inputPath, "Play scripted input from FILE (JSON lines)")
      ->check(CLI::ExistingFile);
  auto* autopilot =
      app.add_flag("--autopilot", o.autopilot,
                   "Let the autopilot drive and tap; headless it stops once the first stage is "
                   "over and the next scene has loaded");
  app.add_option("--autopilot-stages", o.autopilotStages,
                 "With --autopilot: end the run once N stages are cleared (headless default 1, "
                 "0: never)")
      ->transform(WholeNumber())
      ->needs(autopilot);
  app.add_option("--autopilot-tries", o.autopilotTries,
                 "With --autopilot: end the run once a stage is lost N times in a row "
                 "(headless default 1, 0: never)")
      ->transform(WholeNumber())
      ->needs(autopilot);
  app.add_option("--autopilot-skill", o.autopilotSkill,
                 "With --autopilot: expert (default) drives as a practised player; novice as a "
                 "newcomer who reacts late, steers roughly and learns the meander car's tricks")
      ->check(CLI::IsMember({"expert", "novice"}))
      ->needs(autopilot);
  app.add_option("--ads", o.ads,
                 "Offline ads: fill (serve house ads), nofill (no ad loads) or off (ads fail "
                 "at once); default fill in a window, nofill headless. Served, but faulty: "
                 "failshow (every show fails), closeatonce (ads close as soon as they are up), "
                 "late (every callback comes late)")
      ->check(CLI::IsMember({"fill", "nofill", "off", "failshow", "closeatonce", "late"}));

  // The transform cleans the digits before the range is checked, so "02" is level 2.
  auto* level = app.add_option("--level", o.level, "With --stage: open that stage's scene")
                    ->transform(WholeNumber())
                    ->check(CLI::Range(1, 3));
  auto* stage = app.add_option("--stage", o.stage, "With --level: open that stage's scene")
                    ->transform(WholeNumber())
                    ->check(CLI::Range(1, 16));
  // Each needs the other, so one alone is an error.
  level->needs(stage);
  stage->needs(level);
  // Excluding by name looks the option up at once, so "--scene" has to be declared above. The same
  // goes for "--headless" and "--fixed-scale" further down.
  level->excludes("--scene");
  stage->excludes("--scene");
  app.add_option("--export-sounds", o.exportSoundsDir,
                 "Write the game's sounds as WAV files to DIR and exit");
  auto* shot = app.add_option("--screenshot", o.screenshotPath,
                              "Write a PNG of frame --at-frame of a window run to FILE and exit "
                              "(fixed frame length --frame-dt, so runs repeat)");
  shot->excludes("--headless");
  app.add_option("--at-frame", o.atFrame, "With --screenshot: the frame to capture (from 1)")
      ->transform(WholeNumber())
      ->check(CLI::PositiveNumber)
      ->needs(shot);
  // Holds the raw text until parsing is over, since one option has to fill two fields.
  std::string size;
  app.add_option("--size", size,
                 "Window size WIDTHxHEIGHT (default 450x975); headless, the screen's size in "
                 "pixels")
      ->check(SizeValidator());
  std::string safeArea;
  app.add_option("--safe-area", safeArea,
                 "Pretend to a phone's notch and home indicator: the safe area lies TOP,RIGHT,"
                 "BOTTOM,LEFT inside the window's edges (window units; headless, pixels)")
      ->check(InsetsValidator());
  app.add_flag(
      "--stats", o.stats,
      "Print frame time (median, p99), time to the first frame and peak memory at the end");
  app.add_flag("--clear-only", o.clearOnly,
               "Play as usual but only clear the window each frame: what a frame costs when "
               "nothing is drawn, for comparing with --stats")
      ->excludes("--headless");
  app.add_flag("--fixed-scale", o.fixedScale,
               "Draw the 3D scene at the quality level's own resolution scale instead of "
               "lowering it while frames run long (screenshots always do)")
      ->excludes("--headless");
  app.add_option("--scale", o.scale,
                 "Draw the 3D scene at this resolution scale (0.5 to 1, taken to the nearest "
                 "step within the quality level's range) as the governor would, but fixed")
      ->check(FiniteNumber(0.5, 1.0, "a number from 0.5 to 1"))
      ->excludes("--headless")
      ->excludes("--fixed-scale");
  app.add_option("--jobs", o.jobs,
                 "How background work runs: threaded (worker threads, the desktop's way) or "
                 "main-thread (a little each frame, as in a browser); for tests")
      ->check(CLI::IsMember({"threaded", "main-thread"}));

  try {
    // CLI11 reports help and version by throwing as well. Both types derive from ParseError, so
    // their handlers must stand before the general one or they would end as errors with code 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return {std::nullopt, 0};
  } catch (const CLI::CallForVersion&) {
    std::cout << "meander " << Version() << "\n";
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // A message may hold line breaks, and the caller is promised a single line on stderr.
    for (char& c : what) {
      if (c == '\n') c = ' ';
    }
    std::cerr << "meander: " << what << " (see --help)\n";
    return {std::nullopt, 2};
  }
  // Made only once the whole line is known to be good, so --help or a typo makes nothing.
  if (dataDir->count() > 0) {
    std::string error;
    if (!MakeDirectory(o.dataDir, error)) {
      for (char& c : error) {
        if (c == '\n') c = ' ';
      }
      std::cerr << "meander: --data-dir: " << error << " (see --help)\n";
      return {std::nullopt, 2};
    }
  }
  // The directory in effect, needed for the comparison below. `o.dataDir` itself stays empty when
  // the default is used.
  const std::string data = o.dataDir.empty() ? Host::DefaultDataDir() : o.dataDir;
  const struct {
    const char* option;
    const std::string& path;
    bool fileOnly;  // the trace may also be a pipe or a device a reader holds open
  } outputs[] = {{"--trace", o.tracePath, false},
                 {"--export-sounds", o.exportSoundsDir, false},
                 {"--screenshot", o.screenshotPath, true}};
  for (const auto& output : outputs) {
    // An empty path means that this output was not asked for.
    if (output.path.empty()) continue;
    const std::string why = WhyNotWritable(output.path, data, output.fileOnly);
    if (!why.empty()) {
      std::cerr << "meander: " << output.option << ": " << why << " (see --help)\n";
      return {std::nullopt, 2};
    }
  }
  // The results can be ignored because the validators have already accepted the same text with the
  // same functions. Without the option the defaults in Options stay.
  if (!size.empty()) ParseSize(size, o.windowWidth, o.windowHeight);
  if (!safeArea.empty()) ParseInsets(safeArea, o.safeArea);
  return {o, 0};
}

}  // namespace meander
