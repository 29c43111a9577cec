// Damaged content through the meander executable: every data file in turn, in a copy of the
// content directory, replaced by an empty, a truncated, a wrong-typed, a binary, a very large
// (100 MB, sparse) and a hostile file (nesting or entities that blow up a parser). The title runs
// for a few seconds and the autopilot plays the stage that reads the file; whatever the damage,
// the game logs it, goes on without the file's data, never crashes or hangs, and its memory stays
// near that of a run with intact content. The pictures are read only by a window; the contact
// sheet tool reads them here.

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/RunMeander.h"
#include "support/SourcePaths.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

enum class Kind { Level, Comments, Config, Manifest, Svg };

struct DataFile {
  const char* path;    // in the content directory
  const char* marker;  // what the log names it by
  int level;           // the level whose stage reads it
  Kind kind;
};

const DataFile kFiles[] = {
    {"data/level1.json", "data/level1", 1, Kind::Level},
    {"data/level2.json", "data/level2", 2, Kind::Level},
    {"data/level3.json", "data/level3", 3, Kind::Level},
    {"data/comment1.json", "data/comment1", 1, Kind::Comments},
    {"data/comment2.json", "data/comment2", 2, Kind::Comments},
    {"data/comment3.json", "data/comment3", 3, Kind::Comments},
    {"data/gameovercomment.json", "data/gameovercomment", 1, Kind::Comments},
    {"data/cutincomment1.json", "data/cutincomment1", 1, Kind::Comments},
    {"data/cutincomment2.json", "data/cutincomment2", 2, Kind::Comments},
    {"data/cutincomment3.json", "data/cutincomment3", 3, Kind::Comments},
    {"data/config.json", "configuration", 1, Kind::Config},
    {"data/pictures/pictures.json", "picture", 1, Kind::Manifest},
    {"data/pictures/img_oldman_1.svg", "img_oldman_1", 1, Kind::Svg},
};

enum class Fault { Empty, Truncated, WrongTyped, Binary, Large, Hostile };
const Fault kFaults[] = {Fault::Empty,  Fault::Truncated, Fault::WrongTyped,
                         Fault::Binary, Fault::Large,     Fault::Hostile};
const char* FaultName(Fault f) {
  switch (f) {
    case Fault::Empty:
      return "Empty";
    case Fault::Truncated:
      return "Truncated";
    case Fault::WrongTyped:
      return "WrongTyped";
    case Fault::Binary:
      return "Binary";
    case Fault::Large:
      return "Large";
    case Fault::Hostile:
      return "Hostile";
  }
  return "";
}

constexpr long kLargeBytes = 100L << 20;
// Under AddressSanitizer memory says more about its shadow than about the game: the figures come
// from the plain build, and the sanitizer build checks everything else.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasureMemory = false;
#else
constexpr bool kMeasureMemory = true;
#endif
// More than a run with intact content may take: a file read whole would be ten times this.
constexpr long kMemoryMarginKb = 40L << 10;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every leaf of another type (numbers as text, text as numbers, yes/no as text), except the
// fields a stage is found and loaded by, so that the damage reaches the stage itself.
json Flip(const json& j, const char* key = "") {
  const std::string k = key;
  if (k == "stage" || k == "background") return j;
  if (j.is_object()) {
    json out = json::object();
    for (auto it = j.begin(); it != j.end(); ++it)
      out[it.key()] = Flip(it.value(), it.key().c_str());
    return out;
  }
  if (j.is_array()) {
    json out = json::array();
    for (const json& e : j)
      out.push_back(Flip(e));
    return out;
  }
  if (j.is_boolean()) return "yes";
  if (j.is_number()) return j.dump();
  if (j.is_string()) return 7;
  return j;
}

void WriteDamaged(const std::string& file, const DataFile& data, Fault fault) {
  const std::string original = Slurp(file);
  const bool svg = data.kind == Kind::Svg;
  std::string text;
  switch (fault) {
    case Fault::Empty:
      break;
    case Fault::Truncated:
      text = original.substr(0, original.size() / 2);
      break;
    case Fault::WrongTyped:
      text = svg ? R"(<?xml version="1.0"?><note><to>the driver</to><body>hi</body></note>)"
                 : Flip(json::parse(original)).dump(1);
      break;
    case Fault::Binary: {
      std::mt19937 random(7);
      text.resize(64 << 10);
      for (char& c : text)
        c = static_cast<char>(random() & 0xff);
      break;
    }
    case Fault::Large: {
      // The file's own start, then a hole to 100 MB: no disk is used for it.
      int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, original.data(), 64), 64);
      ASSERT_EQ(::ftruncate(fd, kLargeBytes), 0);
      ::close(fd);
      return;
    }
    case Fault::Hostile:
      if (svg) {
        // Entities that expand to a billion characters.
        std::string entities = "<!ENTITY a0 \"laugh\">";
        for (int i = 1; i <= 9; ++i) {
          std::string ref = "&a" + std::to_string(i - 1) + ";";
          std::string value;
          for (int k = 0; k < 10; ++k)
            value += ref;
          entities += "<!ENTITY a" + std::to_string(i) + " \"" + value + "\">";
        }
        text = "<?xml version=\"1.0\"?><!DOCTYPE svg [" + entities +
               "]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
               "<text>&a9;</text></svg>";
      } else {
        // Nesting a million deep.
        text = std::string(1 << 20, '[') + std::string(1 << 20, ']');
      }
      break;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

struct RunOutcome {
  ChildProcess::Exit exit;
  std::string err;
  std::vector<json> trace;

  bool Has(const std::string& event) const {
    return std::any_of(trace.begin(), trace.end(),
                       [&event](const json& e) { return e.value("event", "") == event; });
  }
  int Scenes(const std::string& name) const {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&name](const json& e) {
      return e.value("event", "") == "scene" && e.value("name", "") == name;
    }));
  }
};

RunOutcome RunGame(const std::string& args, const std::string& traceFile) {
  fs::remove(traceFile);
  ChildProcess child(Args(args + " --trace " + traceFile));
  RunOutcome r;
  r.exit = child.Wait(240.0);
  r.err = child.err();
  r.trace = ReadTrace(traceFile);
  return r;
}

RunOutcome RunTool(const std::string& args) {
  ChildProcess child(Args(args), MEANDER_CONTACT_SHEET);
  RunOutcome r;
  r.exit = child.Wait(240.0);
  r.err = child.err();
  return r;
}

class BadContentTest : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  // The memory of runs with intact content, the yardstick for the damaged ones.
  static void SetUpTestSuite() {
    if (!kMeasureMemory) return;
    TempDir dir;
    const std::string content = std::string(MEANDER_TEST_SOURCE_DIR);
    const std::string common = "--headless --content-dir " + content + " --data-dir ";
    const std::string data = dir.File("data");
    for (const std::string& args :
         {common + data + " --seconds 5",
          common + data + " --autopilot --seconds 300 --level 3 --stage 1"}) {
      baselineKb_ = std::max(baselineKb_, RunGame(args, dir.File("t.jsonl")).exit.peakRssKb);
    }
    baselineToolKb_ = RunTool("--content-dir " + content + " --out " + dir.File("sheet.png") +
                              " --only img_oldman*,btn_start --width 600")
                          .exit.peakRssKb;
  }

  const DataFile& file() const { return kFiles[std::get<0>(GetParam())]; }
  Fault fault() const { return kFaults[std::get<1>(GetParam())]; }

  BadContentTest() {
    fs::copy(SourcePath("data"), content.File("data"), fs::copy_options::recursive);
    WriteDamaged(content.File(file().path), file(), fault());
  }

  /// What every run must show, whatever the damage.
  void ExpectSound(const RunOutcome& r, const std::string& what, int code = 0,
                   long baselineKb = baselineKb_) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(r.exit.hung) << "hung\n" << r.err;
    ASSERT_TRUE(r.exit.exited) << "ended by signal " << r.exit.signal << "\n" << r.err;
    EXPECT_EQ(r.exit.code, code) << r.err;
    if (kMeasureMemory) {
      EXPECT_LT(r.exit.peakRssKb, baselineKb + kMemoryMarginKb)
          << "intact content peaks at " << baselineKb << " KiB";
    }
    // The damage is told, not repeated frame after frame.
    std::map<std::string, int> lines;
    std::size_t start = 0;
    while (start < r.err.size()) {
      std::size_t end = r.err.find('\n', start);
      if (end == std::string::npos) end = r.err.size();
      const std::string line = r.err.substr(start, end - start);
      if (line.find("error") != std::string::npos || line.find("warning") != std::string::npos)
        ++lines[line];
      start = end + 1;
    }
    for (const auto& [line, n] : lines)
      EXPECT_LE(n, 100) << line;
  }
  void ExpectTold(const RunOutcome& r) {
    EXPECT_NE(r.err.find(file().marker), std::string::npos)
        << "nothing logged about " << file().path << "\n"
        << r.err;
  }

  std::string Game(const std::string& more) {
    return "--headless --content-dir " + content.path() + " --data-dir " + data.path() + " " + more;
  }
  /// Progress up to the damaged file's level, so that the autopilot plays into it from the title.
  void ClearLevelsBefore(int level) {
    SettingsStore::Open(data.path());
    for (int l = 1; l < level; ++l) {
      for (int s = 1; s <= 16; ++s) {
        SettingsStore::SetInt(
            "key_is_stage_cleared_" + std::to_string(s) + "_in_" + std::to_string(l), 1);
        SettingsStore::SetInt(
            "key_is_stage_unlocked_" + std::to_string(s) + "_in_" + std::to_string(l), 1);
      }
    }
    SettingsStore::OpenInMemory();
  }

  static inline long baselineKb_ = 0;
  static inline long baselineToolKb_ = 0;
  TempDir content;
  TempDir data;
};

TEST_P(BadContentTest, TheGameLogsTheDamageAndGoesOn) {
  const std::string trace = content.File("t.jsonl");
  const bool unreadable = fault() != Fault::WrongTyped;

  // The title page alone, for five seconds.
  RunOutcome title = RunGame(Game("--seconds 5"), trace);
  ExpectSound(title, "title");
  EXPECT_EQ(title.Scenes("Top"), 1);
  if (file().kind == Kind::Config) ExpectTold(title);

  switch (file().kind) {
    case Kind::Level: {
      // From the title, as a player would: the stage page finds no stage to start and stays.
      ClearLevelsBefore(file().level);
      RunOutcome played = RunGame(Game("--autopilot --seconds 120"), trace);
      ExpectSound(played, "through the title");
      ExpectTold(played);
      // Wrong-typed, the stage is found by its number but its goal reads as none: it would be
      // cleared at once, so it is refused as a missing one is.
      EXPECT_NE(played.err.find("cannot start the stage"), std::string::npos) << played.err;
      EXPECT_NE(played.err.find("starts nothing; done"), std::string::npos) << played.err;
      EXPECT_FALSE(played.Has("finish"));
      if (!unreadable) {
        EXPECT_NE(played.err.find("stage 1: \"goal\" is 0"), std::string::npos) << played.err;
      }
      // The developers' shortcut needs the stage's record and refuses without it.
      RunOutcome shortcut = RunGame(
          Game("--autopilot --seconds 300 --level " + std::to_string(file().level) + " --stage 1"),
          trace);
      ExpectSound(shortcut, "shortcut", 2);
      break;
    }
    case Kind::Comments:
    case Kind::Config: {
      RunOutcome played = RunGame(
          Game("--autopilot --seconds 300 --level " + std::to_string(file().level) + " --stage 1"),
          trace);
      ExpectSound(played, "stage");
      ExpectTold(played);
      EXPECT_TRUE(played.Has("finish")) << played.err;
      break;
    }
    case Kind::Manifest:
    case Kind::Svg: {
      RunOutcome played = RunGame(Game("--autopilot --seconds 300 --level 1 --stage 1"), trace);
      ExpectSound(played, "stage");
      EXPECT_TRUE(played.Has("finish")) << played.err;
      RunOutcome sheet =
          RunTool("--content-dir " + content.path() + " --out " + data.File("sheet.png") +
                  " --only img_oldman*,btn_start --width 600");
      ExpectSound(sheet, "contact sheet", 0, baselineToolKb_);
      if (fault() != Fault::Hostile) ExpectTold(sheet);
      EXPECT_TRUE(fs::exists(data.File("sheet.png")));
      break;
    }
  }
}

std::string Name(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  std::string file = fs::path(kFiles[std::get<0>(info.param)].path).stem().string();
  file.erase(std::remove_if(file.begin(), file.end(), [](char c) { return !std::isalnum(c); }),
             file.end());
  return file + "_" + FaultName(kFaults[std::get<1>(info.param)]);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BadContentTest,
                         ::testing::Combine(::testing::Range(0, 13), ::testing::Range(0, 6)), Name);

}  // namespace
}  // namespace meander::test
