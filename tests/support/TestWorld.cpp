/*
 * Puts process-wide state back to a known start for each test and steps a World by fixed frames.
 * WorldTest's members are built first, then its constructor resets the globals and loads the empty
 * scene. Log lines go to the fixture's capture from before the World exists.
 */
#include "support/TestWorld.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "ads/MyAdManager.h"
#include "platform/resources/Config.h"
#include "platform/resources/Resources.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Random.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"
#include "screens/FiniteTimeAction.h"
#include "state/Consts.h"

namespace meander::test {

namespace fs = std::filesystem;

LogCapture::LogCapture() {
  Log::SetStderrLevel(LogLevel::Error);
  // The sink holds `this`, so the capture must stay at one address until its destructor removes
  // the sink.
  Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  Log::SetSink(nullptr);
  Log::SetStderrLevel(LogLevel::Info);
}

bool LogCapture::Contains(const std::string& fragment) const {
  for (const Line& l : lines_) {
    if (l.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const Line& l : lines_)
    n += l.level == level ? 1 : 0;
  return n;
}

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (const Line& l : lines_)
    out.push_back(l.text);
  return out;
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "meander-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, hence the writable string. On failure the path stays empty
  // and the destructor removes nothing.
  char* made = mkdtemp(pattern.data());
  path_ = made ? std::string(made) : std::string();
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

void ResetGlobals() {
  Trace::Close();
  MyAdManager::ResetInstance();
  SettingsStore::OpenInMemory();
  Config::Clear();
  Consts::ResetLinks();
  Resources::SetContentDir(MEANDER_TEST_SOURCE_DIR);
  // A fixed seed makes each test draw the same random sequence on every run.
  Random::Seed(1);
  Time::Reset();
  FiniteTimeAction::AnimationCompleteDelegate.Clear();
}

WorldTest::WorldTest() {
  ResetGlobals();
  world.scenes().Register("Test", [](Scene&) {});
  world.LoadSceneNow("Test");
}

// `world` is declared after `logs` and so destroyed before it, which means lines logged during its
// teardown still reach the capture.
WorldTest::~WorldTest() = default;

void WorldTest::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i)
    world.Step(dt);
}

void WorldTest::StepSeconds(double seconds, double dt) {
  // The small subtraction absorbs rounding error: a quotient of 30.0000000001 stays 30 frames,
  // while 30.5 becomes 31.
  auto frames = static_cast<int>(std::ceil(seconds / dt - 1e-9));
  Step(frames, dt);
}

}  // namespace meander::test
