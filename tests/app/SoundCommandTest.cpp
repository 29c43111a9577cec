// The executable's sound: --export-sounds writes every clip as a WAV file, and a window run
// without an audio device plays on silently with one warning.

#include <cmath>
#include <cstdlib>
#include <string>

#include "content/audio/GameSounds.h"
#include "platform/audio/WavFile.h"
#include "support/DriverLeaks.h"
#include "support/RunMeander.h"

namespace meander::test {
namespace {

// Runs the meander executable through RunMeander and judges it by its exit code, its two output
// streams and the files it leaves in a temporary directory. Exported WAV files are read back and
// compared sample for sample with what GameSounds renders in the test itself. Messages are checked
// by number as well as presence, through a substring count that moves on one character after each
// match. The device test picks the audio driver through an environment variable, which it puts
// back before its headless run.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

TEST(SoundCommandTest, ExportSoundsWritesEveryClipAsAWavFile) {
  TempDir dir;
  RunResult r = RunMeander("--export-sounds " + dir.File("wav"), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const std::string& name : GameSounds::Names()) {
    SCOPED_TRACE(name);
    PcmBuffer pcm;
    std::string error;
    ASSERT_TRUE(WavFile::Read(dir.File("wav/" + name + ".wav"), pcm, error)) << error;
    EXPECT_EQ(pcm.sampleRate, 44100);
    // The length is in seconds and need not give a whole product, so it is rounded to the nearest
    // frame: 0.5 s is 22050 frames.
    EXPECT_EQ(static_cast<long>(pcm.frames()),
              std::lround(GameSounds::Clip(name)->length * 44100.0));
    EXPECT_EQ(pcm.samples, GameSounds::Render(name).samples);
    // The space after the name keeps a clip whose name merely begins a longer one from matching
    // that one's line.
    EXPECT_EQ(Count(r.out, name + " "), 1);  // one line of figures each
  }
}

TEST(SoundCommandTest, ExportSoundsIntoAPlaceThatCannotBeWrittenFailsWithOneLine) {
  TempDir dir;
  // /proc belongs to the kernel and takes no new directories, even from root, so the export fails
  // whoever runs the test.
  RunResult r = RunMeander("--export-sounds /proc/meander-sounds", dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Count(r.err, "\n"), 1) << r.err;
}

TEST(SoundCommandTest, AWindowRunWithoutAnAudioDeviceWarnsOnceAndPlaysOn) {
  IgnoreGlDriverLeaks();  // a window run opens a GL window
  TempDir dir;
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied before the loop, since setenv may invalidate the pointer getenv returned.
  const std::string saved = before ? before : "";
  for (const char* driver : {"nonexistent", "dummy"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    RunResult r = RunMeander("--seconds 1 --data-dir " + dir.path(), dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const bool missing = std::string(driver) == "nonexistent";
    // "nonexistent" must give one missing-device warning and no dummy line; "dummy" gives the
    // reverse.
    EXPECT_EQ(Count(r.err, "no audio device"), missing ? 1 : 0) << r.err;
    EXPECT_EQ(Count(r.err, "audio: dummy device"), missing ? 0 : 1) << r.err;
  }
  if (saved.empty()) {
    unsetenv("SDL_AUDIODRIVER");
  } else {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  }
  // Headless runs never open the device.
  RunResult headless = RunMeander("--headless --frames 5 --data-dir " + dir.path(), dir);
  EXPECT_EQ(headless.exitCode, 0);
  EXPECT_EQ(Count(headless.err, "audio"), 0) << headless.err;
}

}  // namespace
}  // namespace meander::test
