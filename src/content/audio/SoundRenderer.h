#pragma once
// Makes the game's clips on a worker thread and hands each to the audio device's clip bank as
// soon as it is done, so start-up never waits for sound: a source that plays before its clip is
// there starts when the clip arrives, at the position its clock has reached.
//
// The title music comes first and the short effects next, kept for the whole run. Stage music
// is made only when a source asks the bank for it, and the bank lets it go again once no source
// wants it (see ClipBank), so at most the music that plays and the one arriving are in memory.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace meander {

class ClipBank;

class SoundRenderer {
 public:
  struct Report {
    double titleMs = 0.0;  // from the start until the title music was in the bank
    double readyMs = 0.0;  // until the title music and every effect were
    int clips = 0;         // clips made by then
    bool stopped = false;  // asked to stop before that
  };
  /// A clip made on request: its name and how long it took, in milliseconds.
  using Made = std::function<void(const std::string& name, double ms)>;

  /// Starts the worker and becomes the bank's maker. `ready` runs on the worker thread once
  /// the title music and the effects are made (or it was stopped first); `made` (may be empty)
  /// runs there after each clip made on request.
  SoundRenderer(std::shared_ptr<ClipBank> bank, std::function<void(const Report&)> ready,
                Made made = {});
  /// Asks the worker to stop after the clip it is making, waits for it, and stops being the
  /// bank's maker.
  ~SoundRenderer();
  SoundRenderer(const SoundRenderer&) = delete;
  SoundRenderer& operator=(const SoundRenderer&) = delete;

  /// True once the title music and the effects are made.
  bool ready() const { return ready_.load(); }
  /// Clips made so far, those made on request included.
  int made() const { return madeCount_.load(); }

 private:
  void Run();
  // Makes `name` for the bank if it is still asked for; true when it was made.
  bool MakeRequested(const std::string& name);
  void Ask(const std::string& name);

  std::shared_ptr<ClipBank> bank_;
  std::function<void(const Report&)> onReady_;
  Made onMade_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> asked_;  // guarded by mutex_
  bool stop_ = false;              // guarded by mutex_
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ready_{false};
  std::atomic<int> madeCount_{0};
  std::thread thread_;
};

}  // namespace meander
