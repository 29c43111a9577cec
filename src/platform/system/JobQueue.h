#pragma once
// Work done away from the frame: pictures, sounds, the offline SDKs' answers. One queue runs it
// in one of two ways, fixed when the queue is made:
//   - Threaded: worker threads take the jobs as they come (the desktop).
//   - MainThread: nothing runs until the frame loop calls Pump(), once a frame, which runs jobs
//     on the main thread for a small time budget (a browser page, which has no threads).
// A job is a step function that returns true while it wants to run again, so a long job is cut
// into steps and no single pump carries all of it. Jobs posted to one lane run one at a time in
// the order posted (an SDK's answers, which must keep their order); jobs outside any lane run
// side by side. A job may ask to run no earlier than a point in time (a simulated latency)
// instead of sleeping. In MainThread mode, waiting for a job runs it on the waiting thread, so a
// wait never hangs there; in Threaded mode jobs run on the workers only. Post, Done, Cancel and the
// waits are safe from any thread; Pump belongs to the main thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace meander {

class JobQueue {
 public:
  enum class Mode { Threaded, MainThread };
  using Clock = std::chrono::steady_clock;
  /// One step of a job; true when the job wants to run again.
  using Step = std::function<bool()>;
  /// Names one posted job; 0 names none (and is always done).
  using Ticket = std::uint64_t;
  /// Names a lane; 0 is no lane.
  using Lane = std::uint32_t;

  /// What one frame gives the jobs in MainThread mode: a small part of a 60 Hz frame.
  static constexpr Clock::duration kFrameBudget = std::chrono::milliseconds(4);

  /// The mode this build runs the game in (JobQueueDesktop.cpp, JobQueueWeb.cpp).
  static Mode BuildMode();
  /// "threaded" or "main-thread"; nothing for anything else.
  static std::optional<Mode> ParseMode(std::string_view text);
  /// Workers for work spread over the cores: one fewer than the cores this process may run on
  /// (the main thread keeps one), at least 1, at most 8.
  static int DefaultWorkers();

  /// The queue the game's pictures, sounds and SDKs share, made at first use in the mode last
  /// given to SetSharedMode (else BuildMode()). Never destroyed: its users go before the
  /// process does, and each takes back its own jobs when it goes.
  static JobQueue& Shared();
  /// Sets the shared queue's mode; false (and nothing changes) once the queue is made in
  /// another mode.
  static bool SetSharedMode(Mode mode);

  /// `workers` threads in Threaded mode (0: DefaultWorkers() and two more, so a long job and
  /// the SDKs' lanes never hold up a batch spread over the cores); none in MainThread mode.
  explicit JobQueue(Mode mode = BuildMode(), int workers = 0);
  /// Drops the jobs not started and waits for the steps under way; none runs again.
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  Mode mode() const { return mode_; }
  int workers() const { return static_cast<int>(threads_.size()); }

  /// A new lane of its own.
  Lane NewLane();
  /// Queues `step` to run (again and again while it returns true), in `lane`, no earlier than
  /// `notBefore`.
  Ticket Post(Step step, Lane lane = 0, Clock::time_point notBefore = {});
  /// Queues `work` to run once.
  Ticket PostOnce(std::function<void()> work, Lane lane = 0, Clock::time_point notBefore = {});

  /// True once the job has run its last step or was cancelled.
  bool Done(Ticket ticket) const;
  /// Until `ticket` is done. In MainThread mode the job, and the jobs ahead of it in its lane,
  /// run on this thread at once, their delay cut short (nothing else would ever run them while
  /// this thread waits).
  void Wait(Ticket ticket);
  /// Until every job in `lane` is done, those posted meanwhile too.
  void WaitLane(Lane lane);
  /// Drops the job if it has not started; a job under way runs no further step, and this waits
  /// for the step it is in (unless that step is this thread's own caller).
  void Cancel(Ticket ticket);
  /// Cancel for every job in `lane`.
  void CancelLane(Lane lane);

  /// MainThread mode: runs due steps, one after another, until `budget` is spent or nothing is
  /// due; at least one step when one is due. Returns the steps run. Threaded mode: nothing.
  std::size_t Pump(Clock::duration budget = kFrameBudget);
  /// Jobs not yet done.
  std::size_t pending() const;

 private:
  struct Job {
    Ticket ticket = 0;
    Lane lane = 0;
    Clock::time_point notBefore;
    Step step;
    bool running = false;
    bool cancelled = false;
    std::thread::id runner;
  };
  using Iterator = std::list<Job>::iterator;

  // The first job a runner may take now: not running, no job of its lane ahead of it, and due
  // by `now`; `nextDue` (if given) learns when the first one not yet due is. Lock held.
  Iterator NextRunnable(Clock::time_point now, Clock::time_point* nextDue);
  Iterator Find(Ticket ticket);
  // Runs one step of `it` on this thread, unlocking around the step. Returns whether the job is
  // done (and gone).
  bool RunStep(std::unique_lock<std::mutex>& lock, Iterator it);
  void WorkerLoop();

  const Mode mode_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::list<Job> jobs_;
  std::vector<Lane> seenLanes_;  // NextRunnable's scratch
  Ticket lastTicket_ = 0;
  Lane lastLane_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace meander
