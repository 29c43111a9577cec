#pragma once
// Test fixtures: a headless World stepped with a fixed delta, log capture and temporary
// directories. Each test gets fresh engine state: an in-memory settings store, a seeded random
// generator, default configuration and a new World (which restarts the clock).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/system/Log.h"

namespace meander::test {

/// Collects log lines while it lives.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  const std::vector<Line>& lines() const { return lines_; }
  bool Contains(const std::string& fragment) const;
  int Count(LogLevel level) const;
  std::vector<std::string> Texts() const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

/// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// Resets every process-wide piece of game and engine state between tests.
void ResetGlobals();

/// Fixture with a World holding an empty scene named "Test".
class WorldTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  WorldTest();
  ~WorldTest() override;

  Scene& scene() { return *world.scene(); }
  /// Runs `frames` frames of `dt` real seconds each.
  void Step(int frames = 1, double dt = kDt);
  /// Runs frames of `dt` until `seconds` real seconds have passed (rounded up to whole frames).
  void StepSeconds(double seconds, double dt = kDt);

  LogCapture logs;
  World world;
};

}  // namespace meander::test
