#pragma once
// Makes the game's clips on a worker thread and hands each to the audio device's clip bank as
// soon as it is done, title music first, so start-up never waits for sound: a source that plays
// before its clip is there starts when the clip arrives, at the position its clock has reached.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace meander {

class ClipBank;

class SoundRenderer {
 public:
  struct Report {
    double titleMs = 0.0;  // from the start until the title music was in the bank
    double allMs = 0.0;    // until every clip was
    int clips = 0;         // clips made
    bool stopped = false;  // asked to stop before the end
  };

  /// Starts the worker. `finished` runs on the worker thread once it ends.
  SoundRenderer(std::shared_ptr<ClipBank> bank, std::function<void(const Report&)> finished);
  /// Asks the worker to stop after the clip it is making, and waits for it.
  ~SoundRenderer();
  SoundRenderer(const SoundRenderer&) = delete;
  SoundRenderer& operator=(const SoundRenderer&) = delete;

  bool done() const { return done_.load(); }

 private:
  void Run();

  std::shared_ptr<ClipBank> bank_;
  std::function<void(const Report&)> finished_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace meander
