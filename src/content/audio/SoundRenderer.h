#pragma once
// Makes the game's clips as jobs of a job queue and hands each to the audio device's clip bank
// as soon as it is done, so start-up never waits for sound: a source that plays before its clip
// is there starts when the clip arrives, at the position its clock has reached.
//
// The title music comes first and the short effects next, one clip a step, kept for the whole
// run. Stage music is made only when a source asks the bank for it, and the bank lets it go
// again once no source wants it (see ClipBank), so at most the music that plays and the one
// arriving are in memory. The clips are made one at a time, in that order, on one lane. A music
// track is made in many short steps (see GameSounds::Maker) so a queue that runs its jobs in the
// frames never holds one frame up for long; an effect is one step.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/audio/GameSounds.h"
#include "platform/system/JobQueue.h"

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
  /// A clip made on request: its name and how long its steps took, in milliseconds.
  using Made = std::function<void(const std::string& name, double ms)>;

  /// Says when the start-up clips may begin; asked from the jobs, every few milliseconds until
  /// it says yes.
  using StartWhen = std::function<bool()>;

  /// Posts the start-up clips to `jobs` (which must outlive it) and becomes the bank's maker.
  /// `ready` runs in the jobs once the title music and the effects are made, or in the
  /// destructor when it was stopped first; `made` (may be empty) runs in the jobs after each
  /// clip made on request. With `startWhen` the start-up clips wait for it (the game lets its
  /// first frame out first: a queue on the main thread would make the frame wait for the music).
  SoundRenderer(std::shared_ptr<ClipBank> bank, std::function<void(const Report&)> ready,
                Made made = {}, JobQueue& jobs = JobQueue::Shared(), StartWhen startWhen = {});
  /// Stops being the bank's maker, drops the clips not begun and waits for the one being made.
  ~SoundRenderer();
  SoundRenderer(const SoundRenderer&) = delete;
  SoundRenderer& operator=(const SoundRenderer&) = delete;

  /// True once the title music and the effects are made.
  bool ready() const { return ready_.load(); }
  /// Clips made so far, those made on request included.
  int made() const { return madeCount_.load(); }

 private:
  // A clip under way for the bank, from one step to the next.
  struct Making {
    // A constructor of its own, not default member initialisers: clang 14 takes a nested
    // struct with those for one it cannot default-construct while the enclosing class is being
    // defined, and the optional below then cannot emplace it.
    Making() : ms(0.0), delivered(false) {}
    std::string name;
    std::optional<GameSounds::Maker> maker;
    double ms;  // in its steps so far
    bool delivered;
  };

  // One step of the start-up set; true while more are to come.
  bool StartUpStep();
  // One step of making `making.name` for the bank while it is still asked for; true while more
  // are to come. Once made, it is delivered.
  bool MakeStep(Making& making);
  void Ask(const std::string& name);

  std::shared_ptr<ClipBank> bank_;
  std::function<void(const Report&)> onReady_;
  Made onMade_;
  JobQueue& jobs_;
  StartWhen startWhen_;
  const JobQueue::Lane lane_;
  // The start-up job's own, one step at a time.
  std::chrono::steady_clock::time_point start_;
  Report report_;
  std::size_t nextName_ = 0;
  std::optional<Making> title_;
  bool titleMade_ = false;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> reported_{false};
  std::atomic<bool> ready_{false};
  std::atomic<int> madeCount_{0};
};

}  // namespace meander
